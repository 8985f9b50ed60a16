// The reverse ("tersine", shown as KARMA) mode's catalogue builder. Nothing is reversed on
// reading: the mode differs in its resource, rewards and progression, not in its records.
#pragma once

#include <string>
#include <vector>

#include "puzzle/data/bulmaca_model.h"

namespace petek {

class TersineBulmacaEkle {
public:
    explicit TersineBulmacaEkle(std::vector<BulmacaModel>& bulmacalar);

    void _karisikTersineEkle();

    std::vector<BulmacaModel>& bulmacalar;
    std::vector<std::string> txt;
    std::vector<std::string> bulmaca;
    std::string konu;
    std::string bulmacaSoru;
    std::vector<std::string> bulmacaSoruCoklu;
};

} // namespace petek

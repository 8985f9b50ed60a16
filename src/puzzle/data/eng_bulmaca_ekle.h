// The English and German catalogue builder: each mode is one resource ("eng", "almanca")
// appended to the scene's list, without chapters.
#pragma once

#include <string>
#include <vector>

#include "puzzle/data/bulmaca_model.h"

namespace petek {

class EngBulmacaEkle {
public:
    explicit EngBulmacaEkle(std::vector<BulmacaModel>& bulmacalar);

    void _engEkle();
    void _germanEkle();

    std::vector<BulmacaModel>& bulmacalar;
    std::vector<std::string> txt;
    std::vector<std::string> bulmaca;
    std::string konu;
    std::string bulmacaSoru;
    std::vector<std::string> bulmacaSoruCoklu;
};

} // namespace petek

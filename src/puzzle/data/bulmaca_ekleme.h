// The normal mode's catalogue builder: reads one chapter resource ("NormalMod/<n>_harfli")
// and appends its puzzles to the scene's list.
#pragma once

#include <string>
#include <vector>

#include "puzzle/data/bulmaca_model.h"

namespace petek {

class BulmacaEkleme {
public:
    // The scene owns the list; the builder only appends to it.
    explicit BulmacaEkleme(std::vector<BulmacaModel>& bulmacalar);

    // Appends the puzzles of the chapter of `secim` letters without emptying the list first:
    // the chapter sequence does that itself.
    void yapilandir(int secim);

    std::vector<BulmacaModel>& bulmacalar;
    std::vector<std::string> txt;
    std::vector<std::string> bulmaca;
    std::string konu;
    std::string bulmacaSoru;
    std::vector<std::string> bulmacaSoruCoklu;
    std::string harfSayisi;
};

} // namespace petek

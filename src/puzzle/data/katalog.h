// A mode's puzzle list as its resources give it: the reading loop every mode shares, with the
// pieces of the line last read, and the one reader of each mode that the mode table names.
#pragma once

#include "puzzle/data/bulmaca_model.h"

#include <string>
#include <string_view>
#include <vector>

namespace petek {

class Random;
class Resources;

class Katalog {
public:
    // The scene owns the list; the catalogue only appends to it.
    // Each record draws its layout path from the generator.
    Katalog(std::vector<BulmacaModel>& bulmacalar, const Resources& kaynaklar, Random& rastgele);

    // Appends one record per usable line of the resource, without emptying the list first.
    // A line that cannot make a record is logged with its 1-based number and skipped; the
    // others still load. False, with the list untouched, when the resource does not exist.
    bool ekle(std::string_view kaynak);

    std::vector<BulmacaModel>& bulmacalar;
    // The pieces of what was read last: its lines, and the "-" fields, topic, answer part
    // and answers of its last line.
    std::vector<std::string> txt;
    std::vector<std::string> bulmaca;
    std::string konu;
    std::string bulmacaSoru;
    std::vector<std::string> bulmacaSoruCoklu;
    // Normal mode: the name part of the chapter last read, "<letters>_harfli".
    std::string harfSayisi;

private:
    const Resources& kaynaklar_;
    Random& rastgele_;
};

// The readers of the modes, as the mode table names them; `bolumHarfi` is the letter count of
// the chapter to read and matters to the normal mode only.
bool yapilandir(Katalog& k, int bolumHarfi);          // "NormalMod/<n>_harfli"
bool _karisikTersineEkle(Katalog& k, int bolumHarfi); // "tersine"
bool _engEkle(Katalog& k, int bolumHarfi);            // "eng"
bool _germanEkle(Katalog& k, int bolumHarfi);         // "almanca"

} // namespace petek

// How far the player has come in each mode, for the main menu: a fraction for a bar and the
// counter "N/TOTAL" (in the normal mode the chapter and the puzzle within it).
#pragma once

#include "common/dil_metinleri.h"
#include "puzzle/data/modlar.h"

#include <string>

namespace petek {

class Prefs;
class Resources;

struct ModIlerlemesi {
    float oran = 0;    // 0 to 1, for the bar
    std::string metin; // "7/120"; "Bölüm 3/12 · 7/25" in the normal mode
};

// Reads the saved numbers and counts the mode's puzzles as the puzzle scene would load them;
// a mode whose puzzles cannot be read shows "0/0".
ModIlerlemesi modIlerlemesi(const ModBilgisi& mod, const Prefs& prefs, const Resources& kaynaklar,
                            const diller::IlerlemeMetinleri& metinler);

} // namespace petek

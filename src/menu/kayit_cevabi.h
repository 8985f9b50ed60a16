// What the game-record server's load reply must be before any of it is saved: nine fields
// split at ";", whole numbers where the progress is counted, and an opened-card list of card
// numbers. A plain rule with no engine in it, so it can be tested and fuzzed on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace petek {

// The fields of a load reply, in the order of the update form.
struct YuklenenKayit {
    int ipucu = 0;
    int diploma = 0;
    int beyin = 0;
    int anlam = 0;
    int normalBolum = 0;    // chapter 0 to 11
    int tersineBulmaca = 0; // puzzle index of the reverse mode
    int engBulmaca = 0;     // puzzle index of the English mode
    std::string acikKartlar;
};

// The reply split at every ";", as the game keeps it.
std::vector<std::string> alanlaraBol(std::string_view govde);

// The record in a load reply, or nothing with the reason in `neden` when the reply breaks the
// rule: fewer than nine fields, a field at 0 to 5 or 7 that is not a whole number in its range
// (counters 0 and up, the chapter 0 to 11, puzzle indices 0 and up), or an opened-card list that
// is not card numbers 0 to 17, each once and each followed by ",". Field 6 is not used.
std::optional<YuklenenKayit> yuklemeCevabiniOku(std::string_view govde, std::string& neden);

// Whether a text is an opened-card list: "7,0,12," or "" (no card).
bool kartListesiGecerli(std::string_view liste);

} // namespace petek

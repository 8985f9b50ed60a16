// The opened-card list as it is saved: each opened card number (0 to 17) followed by ",".
// Plain rules without the engine, shared by the card screen and its tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace petek {

inline constexpr int kartSayisi = 18;

// Splits at every ",": n numbers each with its comma give the n numbers and a final empty
// entry; the empty string gives one empty entry.
std::vector<std::string> virguleBol(std::string_view metin);

// What a saved list holds. The list can come from the online record, so it is not trusted:
// entries that are not card numbers 0 to 17 written plainly (no sign, spaces or leading
// zeros), and second mentions of a card, are left out, each with a line in `uyarilar`
// (which also notes a list whose last number lacks its comma; that number is kept).
struct AcikKartlar {
    std::vector<int> kartlar; // in the order opened
    std::vector<std::string> uyarilar;
    // The list written back in its own format, for the cards that were kept.
    std::string kayit() const;
};
AcikKartlar acikKartlariOku(std::string_view kayit);

} // namespace petek

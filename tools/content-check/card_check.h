// The content checker's rules for the knowledge cards: every card's picture and text resource
// exist and are sound, the catalogue's paths and keys keep their shape, and links are https.
#pragma once

#include <filesystem>
#include <span>
#include <vector>

#include "content_check.h"
#include "items/kart_katalogu.h"

namespace petek::content {

// Lengths of a card text in characters (Unicode code points), both ends allowed.
inline constexpr std::size_t kartMetniEnKisa = 400;
inline constexpr std::size_t kartMetniEnUzun = 900;
// Every card picture is a square of this many pixels a side.
inline constexpr int kartResmiBoyutu = 512;

// Checks the cards given, against the resources under `assets`: picture and text found as the
// game's loader finds them, the picture a PNG of the card size, the text UTF-8 of the allowed
// length without stray white space, the link a well-formed https address, no path used twice.
std::vector<Sorun> kartlariDenetle(const std::filesystem::path& assets,
                                   std::span<const KartBilgisi> kartlar);

// The shape the card screen relies on: eighteen cards, 0 to 7 "Degerliler", 8 to 15 "Spor",
// 16 and 17 "Takdirlik", their picture and text folders, keys in lower camel case, and one key
// for picture and text except on card 12, whose picture has a key of its own.
std::vector<Sorun> katalogDuzeniniDenetle(std::span<const KartBilgisi> kartlar);

// The game's own catalogue `kartKatalogu`: its shape and its resources under `assets`.
std::vector<Sorun> kartlariDenetle(const std::filesystem::path& assets);

// A well-formed absolute https address: a host of letters, digits, dots and hyphens with at
// least one dot, then only URL characters, every "%" starting a two-digit hex escape.
bool httpsAdresiMi(std::string_view adres);

} // namespace petek::content

// The honeycomb grid: which cells touch which, the 28 cells of the board in play, and where
// each cell stands (column across, row down) so the scene can place its anchors.
#pragma once

#include <array>
#include <optional>
#include <vector>

namespace petek {

constexpr int enBuyukHucre = 54;

// The neighbours of a cell, in the order they are appended to a letter cell. Empty for
// numbers outside 0..54 and for the unused 46..49.
const std::vector<int>& komsuSatiri(int hucre);

// The cells letters are ever placed on: the five top cells 50..54 first, then down the board.
const std::array<int, 28>& tahtaHucreleri();

// Even columns stand on whole rows, odd columns half a row lower.
struct HucreYeri {
    double sutun;
    double satir;
};

// Nothing for numbers outside 0..54 and for 46..49, which have no place.
std::optional<HucreYeri> hucreYeri(int hucre);

} // namespace petek

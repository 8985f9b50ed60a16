// The four scenes of the game, by build index, as data: which objects, names, positions and
// which button calls which operation.
#pragma once

#include "platform/engine/engine.h"

namespace petek {

namespace sahne {
inline constexpr int menu = 0;
inline constexpr int bulmaca = 1;
inline constexpr int ipucuUretimi = 2;
inline constexpr int bilgiKartlari = 3;
} // namespace sahne

void buildMenuScene(Engine& e);     // menu.cpp
void buildPuzzleScene(Engine& e);   // puzzle.cpp
void buildCraftingScene(Engine& e); // crafting.cpp
void buildCardsScene(Engine& e);    // cards.cpp

// Registers all four with their build indices.
void registerGameScenes(Engine& e);

} // namespace petek

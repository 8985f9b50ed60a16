// The four scenes of the game, by build index, as data: which objects, names, positions and
// which button calls which operation.
#pragma once

#include "common/sahneler.h"
#include "platform/engine/engine.h"

namespace petek {

void buildMenuScene(Engine& e);     // menu.cpp
void buildPuzzleScene(Engine& e);   // puzzle.cpp
void buildCraftingScene(Engine& e); // crafting.cpp
void buildCardsScene(Engine& e);    // cards.cpp

// Registers all four with their build indices.
void registerGameScenes(Engine& e);

} // namespace petek

/*
 * Pairs each build index with the function that builds its scene; the builders are passed here,
 * not called.
 */
#include "scenes/scenes.h"

namespace petek {

void registerGameScenes(Engine& e) {
    e.registerScene(sahne::menu, buildMenuScene);
    e.registerScene(sahne::bulmaca, buildPuzzleScene);
    e.registerScene(sahne::ipucuUretimi, buildCraftingScene);
    e.registerScene(sahne::bilgiKartlari, buildCardsScene);
}

} // namespace petek

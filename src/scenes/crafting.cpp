// Placeholder until the scene is laid out: an empty scene whose back key returns to the menu.
#include "scenes/scenes.h"

namespace petek {
void buildCraftingScene(Engine& e) { e.createObject("placeholder"); }
} // namespace petek

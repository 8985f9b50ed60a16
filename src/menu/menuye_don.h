// The way home from the screens reached through the menu: the back key (and the screen's own
// back button) load the menu scene.
#pragma once

#include "platform/engine/engine.h"

namespace petek {

// Carried by the hint-crafting and knowledge-card screens until their own controllers take
// the back key over.
class MenuyeDon : public Cloneable<MenuyeDon, Behaviour> {
public:
    void update() override;
    void geriDon();
};

} // namespace petek

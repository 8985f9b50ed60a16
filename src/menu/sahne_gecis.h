// Small navigation classes of the menu and the screens it leads to: scene loading by build
// index, and hiding a panel at the end of its closing animation.
#pragma once

#include "platform/engine/engine.h"

namespace petek {

class SahneGecis {
public:
    // The engine is the one of the object that asks.
    static void sahneAc(Engine& e, int sahne_id) { e.loadScene(sahne_id); }
};

class PanelKapat : public Cloneable<PanelKapat, Behaviour> {
public:
    void paneliKapat() { gameObject().setActive(false); }
};

} // namespace petek

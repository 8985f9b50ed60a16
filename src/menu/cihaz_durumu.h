// Small navigation classes shared by the scenes: the device flag read by the puzzle scene's
// cells, scene loading by build index, and hiding a panel at the end of its closing animation.
#pragma once

#include "platform/engine/engine.h"

namespace petek {

// True on a touch screen: the cell handlers then use the touch press rules.
class CihazDurumu : public Cloneable<CihazDurumu, Behaviour> {
public:
    bool mobil = false;
};

class SahneGecis {
public:
    static void sahneAc(int sahne_id) { engine().loadScene(sahne_id); }
};

class PanelKapat : public Cloneable<PanelKapat, Behaviour> {
public:
    void paneliKapat() { gameObject().setActive(false); }
};

} // namespace petek

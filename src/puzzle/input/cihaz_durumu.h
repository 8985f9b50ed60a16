// The puzzle scene's device flag: whether the cells use the touch press rules.
// Set by the scene from the device, read by the cell handlers.
#pragma once

#include "platform/engine/engine.h"

namespace petek {

// True on a touch screen: the cell handlers then use the touch press rules.
class CihazDurumu : public Cloneable<CihazDurumu, Behaviour> {
public:
    bool mobil = false;
};

} // namespace petek

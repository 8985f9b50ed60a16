// 2D trigger areas: boxes around objects whose behaviours hear when two of them begin to
// overlap. The engine checks them once a frame, after the timed sequences.
#pragma once

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace petek {

// A box of the given size around the object's centre (its own size when zero). When two areas
// start to overlap, the behaviours of both objects hear onTriggerEnter2D.
class TriggerArea2D : public Cloneable<TriggerArea2D> {
public:
    Vec2 size{0, 0};
    Vec2 offset{0, 0};
};

} // namespace petek

// A scrolled view: a window onto content taller than itself, dragged up and down by the pointer,
// with an optional bar that shows how far down the window stands.
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace petek {

// Sits on the window object (give that object a Mask too, so the content shows only inside
// it). The content hangs under a holder object placed directly in the window; the view keeps
// the holder where the content's top edge meets the window's top edge. The content's local y
// is then how far it has been scrolled up: 0 shows its top, and the view keeps it between 0 and
// the content's height less the window's. Whoever fills the content sizes it and may put it
// back to 0; the view takes the new size on its next frame.
class ScrollView : public Cloneable<ScrollView, Behaviour> {
public:
    Ref<GameObject> content;
    // A bar inside the window, or beside it under the same parent (optional): moved and sized
    // to show the part in view, hidden when everything fits.
    Ref<GameObject> thumb;

    float scrolled() const;
    float maxScroll() const;
    // Moves the content up by dy canvas units (down when negative), within its range.
    void scrollBy(float dy);
    // Places holder, content and bar now (the view does it every frame).
    void layout();

    void update() override { layout(); }
    unsigned pointerEvents() const override { return PointerDown | PointerDrag | PointerUp; }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;

private:
    float lastY_ = 0;
};

} // namespace petek

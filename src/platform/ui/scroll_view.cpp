#include "platform/ui/scroll_view.h"

#include <algorithm>

namespace petek {

float ScrollView::maxScroll() const {
    const GameObject* c = content.get();
    if (!c) return 0;
    return std::max(0.f, c->transform.size.y - gameObject().transform.size.y);
}

float ScrollView::scrolled() const {
    const GameObject* c = content.get();
    return c ? c->transform.localPosition.y : 0;
}

void ScrollView::scrollBy(float dy) {
    if (GameObject* c = content.get()) c->transform.localPosition.y += dy;
    layout();
}

void ScrollView::layout() {
    GameObject* c = content.get();
    if (!c) return;
    const float viewH = gameObject().transform.size.y;
    const float contentH = c->transform.size.y;
    GameObject* holder = c->parent();
    if (holder && holder != &gameObject())
        holder->transform.localPosition = {0, viewH / 2 - contentH / 2, 0};
    const float top = maxScroll();
    float& y = c->transform.localPosition.y;
    y = std::clamp(y, 0.f, top);
    GameObject* bar = thumb.get();
    if (!bar) return;
    bar->setActive(top > 0);
    if (top <= 0 || contentH <= 0) return;
    // The bar is as long as the share of the content in view, and runs down the window as the
    // content goes up.
    const float length = std::max(40.f, viewH * viewH / contentH);
    bar->transform.size.y = std::min(length, viewH);
    float barY =
        viewH / 2 - bar->transform.size.y / 2 - (y / top) * (viewH - bar->transform.size.y);
    if (bar->parent() != &gameObject()) barY += gameObject().transform.localPosition.y;
    bar->transform.localPosition.y = barY;
}

void ScrollView::onPointerDown(const PointerEvent& e) {
    lastY_ = e.position.y;
}

void ScrollView::onPointerDrag(const PointerEvent& e) {
    // The content follows the finger: a finger moving up (y grows) scrolls further down.
    scrollBy(e.position.y - lastY_);
    lastY_ = e.position.y;
}

} // namespace petek

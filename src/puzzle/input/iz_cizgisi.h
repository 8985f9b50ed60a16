// The trail of a word being traced: a line through the centres of the selected cells, drawn
// over the board while the finger is down, so the player sees the path as well as the letters.
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

#include <vector>

namespace petek {

class OlusanKelimeList;

// Sits on the trail's own object over the board; builds its links as children.
class IzCizgisi : public Cloneable<IzCizgisi, Behaviour> {
public:
    float kalinlik = 14;
    float harfPayi = 34; // kept clear round each cell's centre, where its letter stands
    Color renk = Color{1, 1, 1, 0.8f};

    void start() override;
    void update() override;

private:
    GameObject& parca(std::size_t i);
    Ref<OlusanKelimeList> liste_;
    std::vector<Ref<GameObject>> cizgiler_;
    std::vector<Vec2> son_; // the points drawn last, to redraw only on a change
};

} // namespace petek

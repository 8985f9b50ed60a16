// The profile screen's counters: the stored diplomas, brains, meaning points and hints, written
// once into their texts just before the screen's first frame.
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace petek {

class Profilim : public Cloneable<Profilim, Behaviour> {
public:
    Ref<Text> mevcutDiploma_T;
    Ref<Text> mevcutBeyin_T;
    Ref<Text> mevcutAnlam_T;
    Ref<Text> mevcutIpucum_T;

    void start() override { profilim(); }
    // The counts as the store holds them now; the texts stay as they are while the screen is
    // open.
    void profilim();
};

} // namespace petek

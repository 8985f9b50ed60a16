// The click-sound player: one instance for the whole run, on the persistent object
// "SoundManager", playing the menu's click through that object's own audio source.
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

#include <string>

namespace petek {

class SesManager : public Cloneable<SesManager, Behaviour> {
public:
    // Resource path of the click, without extension.
    std::string dokunmaSesi;
    Ref<AudioSource> sesKaynagi;
    // The surviving instance. A weak handle, so that it empties by itself when its object goes
    // with the engine that held it (tests run many engines in one process).
    inline static Ref<SesManager> obje;

    void awake() override;
    void start() override;

    void dokununcaCal();
};

} // namespace petek

// The headless backend: a device and a sound output without window or speakers, for tests
// and scripted play. Time advances only when the driver says so.
#pragma once

#include "platform/engine/device.h"
#include "platform/engine/engine.h"

#include <string>
#include <vector>

namespace petek {

// The device of tests and scripts: its fields are what the game sees; quitting ends the run.
class HeadlessDevice : public NullDevice {
public:
    HeadlessDevice() { language = "tr"; }
    // The engine that a quit ends.
    Engine* engine = nullptr;
    void quit() override;
};

using HeadlessAudio = NullAudio;

// Steps an engine at 60 frames a second with exact integer microseconds: 60 frames make one
// second of real time, not a microsecond more.
class FrameClock {
public:
    std::int64_t nextFrameMicros();

private:
    std::int64_t index_ = 0;
};

} // namespace petek

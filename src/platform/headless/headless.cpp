#include "platform/headless/headless.h"

#include "platform/ui/ui.h"

namespace petek {

void HeadlessDevice::quit() {
    NullDevice::quit();
    if (Engine::exists()) Engine::current().requestQuit();
}

void HeadlessAudio::play(const AudioSource& source, const std::string& clip) {
    played.push_back({source.gameObject().name, clip, source.mute});
}

std::int64_t FrameClock::nextFrameMicros() {
    std::int64_t a = index_ * 1000000 / 60;
    ++index_;
    return index_ * 1000000 / 60 - a;
}

} // namespace petek

// The headless backend: a device and a sound output without window or speakers, for tests
// and scripted play. Time advances only when the driver says so.
#pragma once

#include "platform/engine/device.h"
#include "platform/engine/engine.h"

#include <string>
#include <vector>

namespace petek {

class HeadlessDevice : public Device {
  public:
    int width = 1080, height = 1920;
    std::string language = "tr";
    bool touch = false;
    std::vector<std::string> openedUrls;
    int quitCalls = 0;

    int screenWidth() const override { return width; }
    int screenHeight() const override { return height; }
    std::string systemLanguage() const override { return language; }
    void openUrl(const std::string& url) override { openedUrls.push_back(url); }
    void quit() override;
    bool touchScreen() const override { return touch; }
};

class HeadlessAudio : public AudioOutput {
  public:
    std::vector<PlayedSound> played;
    void play(const AudioSource& source, const std::string& clip) override;
};

// Steps an engine at 60 frames a second with exact integer microseconds: 60 frames make one
// second of real time, not a microsecond more.
class FrameClock {
  public:
    std::int64_t nextFrameMicros();

  private:
    std::int64_t index_ = 0;
};

} // namespace petek

// Sound out through SDL2_mixer: clips by resource path, loaded once and kept, played once each.
// Without a sound device it stays silent after one warning. Private to the SDL backend.
#pragma once

#include "platform/engine/device.h"

#include <SDL_mixer.h>

#include <map>
#include <string>

namespace petek {

class Resources;

class SdlAudio : public AudioOutput {
public:
    explicit SdlAudio(const Resources& resources) : resources_(resources) {}
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the mixer; false (with one warning) when there is no device to play on.
    bool open();
    bool isOpen() const { return open_; }

    void play(const PlayedSound& sound) override;
    int played() const { return played_; }

private:
    Mix_Chunk* chunk(const std::string& clip);

    const Resources& resources_;
    bool open_ = false;
    bool subsystem_ = false;
    std::map<std::string, Mix_Chunk*> chunks_; // null: the clip could not be loaded
    int played_ = 0;
};

} // namespace petek

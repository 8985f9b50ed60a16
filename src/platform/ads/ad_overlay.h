// The full-screen layer a house ad shows: the creative letterboxed on a dimmed backdrop, an
// "Ad" mark and a close button that comes after a moment; the game counts as paused under it.
#pragma once

#include "platform/engine/engine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace petek {

struct AdOverlayContent {
    std::string picture;       // resource path of the creative
    int width = 0, height = 0; // its size in pixels, for the letterbox
    std::string mark;          // the small "Ad" mark, in the interface language
    double closeAfterSeconds = 1;
};

// Lives on the root of the layer ("adOverlay"), which stays above every scene object and
// outlives scene loads: an ad asked for as the scene changes goes on showing over the next one
// until it is closed. While it is up it holds a pause of the application (behaviours hear
// onApplicationPause, game time stands still) and the input capture, so that the pointer and
// the back key are its alone. Both go when the layer goes, however it goes.
class AdOverlay : public Behaviour {
public:
    ~AdOverlay() override;
    // A copy of a layer is an empty behaviour: the holds belong to the one that was opened.
    std::unique_ptr<Component> clone() const override { return std::make_unique<AdOverlay>(); }

    // Builds the layer over everything and takes the pause and the input. onClosed is called
    // once, when the layer goes for any reason but dismiss().
    static AdOverlay& open(Engine& engine, const AdOverlayContent& content,
                           std::function<void()> onClosed);

    // What the close button and the back key do: nothing before the close button shows.
    void close();
    // The platform takes the layer down without a closed event (the ad was destroyed).
    void dismiss();

    bool closeShown() const;
    bool isOpen() const { return !done_; }
    const AdOverlayContent& content() const { return content_; }
    // The creative's size on the canvas after letterboxing.
    Vec2 creativeSize() const { return creativeSize_; }

    void update() override;
    void onDestroy() override;

    // The box the creative is fitted into, centred on the 720 x 1280 canvas.
    static constexpr float maxWidth = 640;
    static constexpr float maxHeight = 1138;

private:
    void finish(bool notify);

    AdOverlayContent content_;
    Vec2 creativeSize_;
    PauseToken pause_;
    InputCapture capture_;
    std::int64_t openedAt_ = 0;
    Ref<GameObject> closeButton_;
    std::function<void()> onClosed_;
    bool done_ = false;
};

} // namespace petek

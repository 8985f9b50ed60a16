// What the game needs of a mobile-ads platform for interstitial ads: initialise, load an ad
// for a unit, ask whether it can show, show it, hear its full-screen events, destroy it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace petek {

struct AdError {
    std::string message;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual std::string responseInfo() const = 0;
    virtual bool canShowAd() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
    // Full-screen events; the platform calls them on the main thread.
    std::function<void()> onOpened;
    std::function<void()> onClosed;
    std::function<void(const AdError&)> onFailedToOpen;
};

class AdsPlatform {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    virtual ~AdsPlatform() = default;
    virtual void initialize(std::function<void()> done) = 0;
    // The callback brings a usable ad or an error, on the main thread.
    virtual void loadInterstitial(const std::string& adUnit, LoadCallback callback) = 0;
};

// Every load fails at once: the platform of builds and tests that show no ads.
class NoFillAdsPlatform : public AdsPlatform {
public:
    void initialize(std::function<void()> done) override {
        if (done) done();
    }
    void loadInterstitial(const std::string&, LoadCallback callback) override {
        if (callback) callback(nullptr, AdError{"No ad to show."});
    }
};

} // namespace petek

// What the game needs of a mobile-ads platform for interstitial ads: initialise, load an ad
// for a unit, ask whether it can show, show it, hear its full-screen events, destroy it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    // Full-screen events; the platform calls them on the main thread, never from inside a
    // call of the game into the platform.
    std::function<void()> onOpened;
    std::function<void()> onClosed;
    std::function<void(const AdError&)> onFailedToOpen;
};

// Every answer (a finished load, an ad's event) reaches the game on the main thread, in
// update(), and never from inside the call that asked for it: a callback may then load, show
// or destroy again without meeting the platform halfway through its own work.
class AdsPlatform {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    virtual ~AdsPlatform() = default;
    virtual void initialize(std::function<void()> done) = 0;
    // The callback brings a usable ad or an error, on the main thread.
    virtual void loadInterstitial(const std::string& adUnit, LoadCallback callback) = 0;
    // Runs what has come due: finished loads and the events of shown ads. The program calls
    // it once a frame on the main thread, with the real time the frame took.
    virtual void update(std::int64_t /*realMicros*/) {}
    // Real microseconds until update() has work, so that a host sleeping while nothing changes
    // wakes for it; a negative value when nothing is owed.
    virtual std::int64_t idleMicros() const { return -1; }
};

// Work a platform owes the game, run in update() once its time has come. Work posted while
// the queue runs waits for the next run, so that a callback never sees its own answer at once.
class DueQueue {
public:
    // Runs fn in the first run at or after dueMicros of this queue's clock.
    void post(std::int64_t dueMicros, std::function<void()> fn);
    void postNext(std::function<void()> fn) { post(now_, std::move(fn)); }
    // Moves the clock on and runs what is due, in the order it was posted.
    void run(std::int64_t realMicros);
    std::int64_t now() const { return now_; }
    bool empty() const { return items_.empty(); }
    // Real microseconds until the first item comes due (0 when one is due now), or -1 when the
    // queue is empty.
    std::int64_t untilNext() const;

private:
    struct Item {
        std::int64_t due;
        std::function<void()> fn;
    };
    std::vector<Item> items_;
    std::int64_t now_ = 0;
};

// Every load fails: the platform of builds that show no ads.
class NoFillAdsPlatform : public AdsPlatform {
public:
    void initialize(std::function<void()> done) override;
    void loadInterstitial(const std::string& adUnit, LoadCallback callback) override;
    void update(std::int64_t realMicros) override { queue_.run(realMicros); }
    std::int64_t idleMicros() const override { return queue_.untilNext(); }

private:
    DueQueue queue_;
};

} // namespace petek

/*
 * Holds callbacks until a clock that only run moves reaches their time; the no-fill platform posts
 * its answers there, so they arrive in a later update.
 */
#include "platform/ads/ads_platform.h"

namespace petek {

void DueQueue::post(std::int64_t dueMicros, std::function<void()> fn) {
    // Empty functions are dropped here, so run can call each item unchecked.
    if (fn) items_.push_back({dueMicros, std::move(fn)});
}

std::int64_t DueQueue::untilNext() const {
    std::int64_t next = -1;
    for (const Item& item : items_) {
        const std::int64_t left = item.due > now_ ? item.due - now_ : 0;
        if (next < 0 || left < next) next = left;
    }
    return next;
}

void DueQueue::run(std::int64_t realMicros) {
    if (realMicros > 0) now_ += realMicros;
    // Taken out first: what the callbacks post lands in items_ for the next run.
    std::vector<Item> batch = std::move(items_);
    // A moved-from vector has no guaranteed content, so it is emptied before callbacks post into
    // it.
    items_.clear();
    std::vector<Item> later;
    for (auto& item : batch) {
        if (item.due > now_) {
            later.push_back(std::move(item));
            continue;
        }
        item.fn();
    }
    // Items still waiting go ahead of those just posted, which keeps the posting order.
    later.insert(later.end(), std::make_move_iterator(items_.begin()),
                 std::make_move_iterator(items_.end()));
    items_ = std::move(later);
}

void NoFillAdsPlatform::initialize(std::function<void()> done) {
    queue_.postNext(std::move(done));
}

void NoFillAdsPlatform::loadInterstitial(const std::string&, LoadCallback callback) {
    if (!callback) return;
    queue_.postNext([callback] { callback(nullptr, AdError{"No ad to show."}); });
}

} // namespace petek

// How failed logins are slowed: per record, counted in the store so that every instance sees
// the same count, and per client address, counted in this process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace petek::server {

// A few failures are free; after that each one doubles the wait before the next attempt is
// heard, and the hundredth consecutive failure on a record locks it for a while (NIST SP
// 800-63B, 5.2.2).
struct ThrottlePolicy {
    int freeFailures = 5; // per record, before any wait
    std::int64_t firstDelayMs = 1000;
    std::int64_t maxDelayMs = 60'000;
    int lockAfter = 100; // consecutive failures on one record
    std::int64_t lockMs = 15 * 60'000;

    int addressFreeFailures = 20;
    // An address whose last failure is this old starts again from nothing.
    std::int64_t addressForgetMs = 15 * 60'000;
    std::size_t maxAddresses = 100'000;
};

// When the next attempt on a record with this many consecutive failures, the last at
// lastFailureMs, may be heard (a time at or before the last failure means "at once").
std::int64_t recordOpensAt(const ThrottlePolicy& policy, std::int32_t failures,
                           std::int64_t lastFailureMs);

// The wait after n consecutive failures once the free ones are spent.
std::int64_t failureDelayMs(const ThrottlePolicy& policy, std::int64_t n, int freeFailures);

// Failures by client address. Thread-safe.
class AddressThrottle {
public:
    explicit AddressThrottle(ThrottlePolicy policy) : policy_(policy) {}

    bool allowed(const std::string& address, std::int64_t nowMs);
    void recordFailure(const std::string& address, std::int64_t nowMs);
    std::size_t size() const;

private:
    struct Entry {
        std::int64_t failures = 0;
        std::int64_t lastFailureMs = 0;
    };
    const ThrottlePolicy policy_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

// The key a client is counted under: an IPv4 address as it is, an IPv4-mapped IPv6 address as
// its IPv4 form, any other IPv6 address as its /64, the block one subscriber usually holds.
std::string addressKey(std::string_view ipText);

} // namespace petek::server

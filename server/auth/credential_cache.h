// Names and passwords that verified a short while ago, so that a returning client's update does
// not pay for Argon2id again.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace petek::server {

// Only a keyed hash of each pair is kept, under a key that lives in this process alone: a memory
// dump gives no password and no hash to attack offline.
class CredentialCache {
public:
    // A zero lifetime turns the cache off: every login then runs Argon2id.
    CredentialCache(std::chrono::milliseconds lifetime, std::size_t maxEntries);
    ~CredentialCache();
    CredentialCache(const CredentialCache&) = delete;
    CredentialCache& operator=(const CredentialCache&) = delete;

    // Whether exactly this name and password verified within the lifetime before nowMs.
    bool verified(std::string_view name, std::string_view password, std::int64_t nowMs);
    // Called after Argon2id accepted the pair (or a registration made it).
    void remember(std::string_view name, std::string_view password, std::int64_t nowMs);

    std::size_t size() const;

private:
    using Digest = std::array<unsigned char, 32>;
    struct Entry {
        Digest digest;
        std::int64_t expiresMs;
    };
    Digest digestOf(std::string_view name, std::string_view password) const;
    void dropExpired(std::int64_t nowMs);

    const std::int64_t lifetimeMs_;
    const std::size_t maxEntries_;
    unsigned char key_[32];
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    // Names in the order they were remembered; with one lifetime for all, that is also the
    // order in which they expire. A name remembered again appears twice; the stale copy is
    // recognised by its expiry and skipped.
    std::deque<std::pair<std::int64_t, std::string>> order_;
};

} // namespace petek::server

// The three record operations over a store: registration, update and load, with the password
// checks, the verified-credential cache and the login throttles.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "auth/credential_cache.h"
#include "auth/password_hasher.h"
#include "auth/throttle.h"
#include "common/worker_pool.h"
#include "rules/request.h"
#include "store/record_store.h"

namespace petek::server {

struct ServiceOptions {
    PasswordCost cost = PasswordCost::standard();
    // Each hash in flight holds cost.memoryBytes; these threads bound that memory.
    int hashThreads = 4;
    // Logins waiting for a hashing thread; one more is answered "busy" (HTTP 503).
    std::size_t hashQueue = 256;
    // A thread waits out each database call; as many as there are busy connections lets SQLite's
    // writer commit them all in one transaction.
    int storeThreads = 64;
    std::size_t storeQueue = 4096;
    std::chrono::milliseconds credentialLifetime = std::chrono::minutes(5);
    std::size_t credentialEntries = 100'000;
    ThrottlePolicy throttle;
};

struct ServiceReply {
    int status = 200;
    std::string text;
};

// Answers through a callback, from whichever worker thread finished the job; the caller moves
// the answer where it belongs.
class RecordService {
public:
    using Done = std::function<void(ServiceReply)>;

    RecordService(RecordStore& store, const ServiceOptions& options);
    ~RecordService(); // shutdown()

    // Answers a parsed request for a client counted under clientKey (see addressKey). done is
    // called exactly once, on a worker thread or, for a refusal that needs no work, at once.
    void handle(Request request, const std::string& clientKey, Done done);
    // The answer to a body refused by the field rules.
    static ServiceReply refusalReply(const Refusal& refusal);

    // Lets the queued work finish, then stops the workers; later requests are answered busy.
    void shutdown();

    // Argon2id runs so far (hashes and verifications, the dummy included): tests read it to see
    // which requests paid for one.
    std::uint64_t argon2Runs() const { return argon2Runs_.load(); }
    const PasswordHasher& hasher() const { return hasher_; }

private:
    struct Pending;
    void registerRecord(std::shared_ptr<Pending> p);
    void login(std::shared_ptr<Pending> p);
    void afterVerify(std::shared_ptr<Pending> p, bool found, bool ok);
    void finishLogin(std::shared_ptr<Pending> p);
    bool onStore(std::function<void()> job, const std::shared_ptr<Pending>& p);
    bool onHasher(std::function<void()> job, const std::shared_ptr<Pending>& p);

    RecordStore& store_;
    const ServiceOptions options_;
    PasswordHasher hasher_;
    CredentialCache cache_;
    AddressThrottle addresses_;
    WorkerPool hashPool_;
    WorkerPool storePool_;
    std::atomic<std::uint64_t> argon2Runs_{0};
};

std::int64_t unixMs();

} // namespace petek::server

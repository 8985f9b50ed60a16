// The browser's HTTP client: form posts through emscripten_fetch (the page's own requests,
// subject to the browser's cross-origin rules), completions handed to the game in poll().
#pragma once

#include "platform/net/http_client.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace petek {

struct FetchHttpOptions {
    // The whole request; the browser has no separate connect time-out.
    std::chrono::milliseconds totalTimeout{30'000};
    // A reply body larger than this fails (the browser has read it by then; the game does not
    // take it).
    std::size_t maxBodyBytes = 64 * 1024;
};

// The same rules as the desktop client: https:// only, plain http:// to this machine alone,
// the address checked as the browser itself parses it, one log line per request without any
// form value. Everything runs on the page's one thread: the browser calls back between frames,
// and the completions wait in a queue for the next poll().
class FetchHttpClient final : public HttpClient {
public:
    using Options = FetchHttpOptions;

    explicit FetchHttpClient(Options options = Options{});
    // Requests not yet completed are marked done with a failure and their callbacks do not run.
    // A request the browser still carries is left to finish on its own (Emscripten's fetch
    // cannot be aborted safely) and is then dropped.
    ~FetchHttpClient() override;

    using HttpClient::postForm;
    std::shared_ptr<HttpRequest> postForm(std::string url, Form fields, Callback onDone) override;
    void poll() override;
    std::size_t inFlight() const override { return requests_.size(); }
    void setWakeHook(std::function<void()> hook) override { wake_ = std::move(hook); }

    // Internal: called by the fetch callbacks.
    struct Ticket;
    void finished(std::uint64_t id, HttpResult result);

private:
    Options options_;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, std::shared_ptr<HttpRequest>> requests_;
    std::vector<std::pair<std::uint64_t, HttpResult>> completions_;
    std::vector<Ticket*> tickets_; // requests the browser still carries
    std::function<void()> wake_;
};

} // namespace petek

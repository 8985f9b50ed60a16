// The desktop HTTP client: libcurl on one network thread of its own, completions handed to the
// main thread through poll(). Only https:// is spoken, and plain http:// to this machine alone.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/net/http_client.h"

namespace petek {

struct CurlHttpOptions {
    // A connection not set up within this time fails.
    std::chrono::milliseconds connectTimeout{10'000};
    // The whole request, from name lookup to the last byte of the reply.
    std::chrono::milliseconds totalTimeout{30'000};
    // A transfer slower than lowSpeedBytes per second for lowSpeedTime fails before the total
    // time-out: a server that trickles bytes gives itself away sooner.
    long lowSpeedBytes = 1;
    std::chrono::seconds lowSpeedTime{15};
    // A reply body larger than this fails, so a hostile server cannot make the game grow.
    std::size_t maxBodyBytes = 64 * 1024;
    // A file of PEM certificates to trust in place of the system's store; empty for the system's.
    std::string caFile;
};

class CurlHttpClient final : public HttpClient {
public:
    using Options = CurlHttpOptions;

    // Starts the network thread. When it cannot be started, the client logs an error and every
    // request fails with an error text.
    explicit CurlHttpClient(Options options = Options{});
    // Cancels whatever is in flight and joins the network thread without waiting for a server.
    // Requests not yet completed are marked done with a failure; their callbacks do not run.
    ~CurlHttpClient() override;

    using HttpClient::postForm;
    std::shared_ptr<HttpRequest> postForm(std::string url, Form fields, Callback onDone) override;
    void poll() override;
    std::size_t inFlight() const override;
    void setWakeHook(std::function<void()> hook) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace petek

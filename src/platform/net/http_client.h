// The HTTP client the game reaches the game-record server through: form posts that run off the
// main thread and report back on it. HttpClient is the interface each platform implements.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace petek {

// Form fields in the order they are sent. Names and values are UTF-8.
using Form = std::vector<std::pair<std::string, std::string>>;

// How a request ended. A failure at network level, an HTTP status of 400 or more, a refused
// address and a reply body over the size limit all end with ok false and an error text.
struct HttpResult {
    bool ok = false;
    long status = 0;   // the reply's HTTP status; 0 when no reply came
    std::string body;  // the reply body as received (also kept for an error status)
    std::string error; // empty when ok; a sentence for the log otherwise
};

// One posted form. The game may keep the handle to look at it, or drop it: the client keeps the
// request alive until it has been completed. Every member is for the main thread only.
class HttpRequest {
public:
    using Callback = std::function<void(const HttpResult&)>;

    // False until the client's poll() completes the request; result() is empty until then.
    bool done() const { return done_; }
    const HttpResult& result() const { return result_; }

private:
    friend class HttpClient;
    explicit HttpRequest(Callback onDone) : onDone_(std::move(onDone)) {}

    bool done_ = false;
    HttpResult result_;
    Callback onDone_;
};

class HttpClient {
public:
    using Callback = HttpRequest::Callback;

    virtual ~HttpClient() = default;
    HttpClient() = default;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Posts the fields to url as an application/x-www-form-urlencoded body (see encodeForm).
    // Never throws and never blocks on the network: an address the client refuses completes as
    // a failure on the next poll(). onDone, when given, runs inside the poll() that completes
    // the request, after done() and result() are set.
    virtual std::shared_ptr<HttpRequest> postForm(std::string url, Form fields,
                                                  Callback onDone) = 0;
    std::shared_ptr<HttpRequest> postForm(std::string url, Form fields) {
        return postForm(std::move(url), std::move(fields), Callback{});
    }

    // Completes, on the calling (main) thread, every request that has finished since the last
    // call. Meant to be called once per frame.
    virtual void poll() = 0;

    // Requests posted and not yet completed by poll().
    virtual std::size_t inFlight() const = 0;

    // Called, from whatever thread finished a request, as soon as a completion is waiting for
    // poll(); lets a loop that sleeps in an event wait wake up. Keep it short and thread-safe
    // (pushing a window event is the intended use). May be called from inside postForm().
    virtual void setWakeHook(std::function<void()> hook) = 0;

protected:
    // For implementations: the only way to make and to complete a request.
    static std::shared_ptr<HttpRequest> newRequest(Callback onDone);
    // Sets the result, marks the request done and runs its callback. Main thread only.
    static void complete(HttpRequest& request, HttpResult result);
    // Marks the request done without running its callback: for a client being destroyed, whose
    // callbacks may point at objects that are already gone.
    static void abandon(HttpRequest& request, HttpResult result);
};

// The body of a form post: name=value pairs joined by '&' in the given order, every byte outside
// A-Z, a-z, 0-9 and "-._~" written as %XX in upper-case hex (so a space is "%20", never '+',
// which every form decoder reads the same way).
std::string encodeForm(const Form& fields);

// Whether host names this machine's loopback interface: "localhost" (any case), an IPv4 address
// in 127.0.0.0/8 in dotted decimal, or the IPv6 address ::1 (with or without brackets). Names
// that merely resolve to a loopback address do not count: the rule must not depend on DNS.
bool isLoopbackHost(std::string_view host);

} // namespace petek

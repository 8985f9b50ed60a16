// Waiting for a form post inside a timed sequence: `co_await awaitRequest(request)` resumes
// the sequence on the main thread in the first frame after the client has completed it.
#pragma once

#include "platform/engine/sequence.h"
#include "platform/net/http_client.h"

#include <memory>

namespace petek {

inline WaitUntil awaitRequest(std::shared_ptr<HttpRequest> request) {
    return waitUntil([request] { return !request || request->done(); });
}

} // namespace petek

// The HTTP client of the platform this program is built for: libcurl on a network thread on
// the desktop, the browser's own requests in a page. The application makes its client here.
#pragma once

#include "platform/net/http_client.h"

#include <memory>

namespace petek {

std::unique_ptr<HttpClient> makePlatformHttpClient();

} // namespace petek

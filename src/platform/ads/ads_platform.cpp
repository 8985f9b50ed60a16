#include "platform/ads/ads_platform.h"

namespace petek {} // namespace petek

#include "platform/ads/ads_platform.h"

namespace petek {

namespace {
AdsPlatform*& installed() {
    static AdsPlatform* p = nullptr;
    return p;
}
} // namespace

AdsPlatform& AdsPlatform::current() {
    static NoFillAdsPlatform fallback;
    return installed() ? *installed() : fallback;
}

void AdsPlatform::setCurrent(AdsPlatform* platform) {
    installed() = platform;
}

} // namespace petek

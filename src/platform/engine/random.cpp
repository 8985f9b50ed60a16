#include "platform/engine/random.h"

#include <algorithm>
#include <cmath>

namespace petek {

namespace {
constexpr std::uint64_t kSpan = std::uint64_t{1} << 32; // outputs of mt19937: 0 .. 2^32 - 1
} // namespace

Random::Random() : gen_(std::random_device{}()) {}

// The C++ standard leaves the arithmetic of its distributions to each library: libstdc++ and
// libc++ turn the same generator output into different numbers, so a seeded board would differ
// from one build to the next. These two are written out; mt19937 itself is fixed to the bit.
int Random::range(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    const std::uint64_t width =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - static_cast<std::int64_t>(lo)) +
        1;
    std::uint64_t x = gen_();
    if (width < kSpan) {
        // Rejection keeps every value equally likely: outputs past the last whole multiple of
        // the width would favour the low values.
        const std::uint64_t limit = kSpan - kSpan % width;
        while (x >= limit)
            x = gen_();
        x %= width;
    }
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(x));
}

float Random::range(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    // Dividing by the largest output (not by 2^32) makes both ends reachable, as the game's
    // closed ranges require.
    const double u = static_cast<double>(gen_()) / static_cast<double>(kSpan - 1);
    const double v = static_cast<double>(lo) + (static_cast<double>(hi) - lo) * u;
    return std::clamp(static_cast<float>(v), lo, hi);
}

} // namespace petek

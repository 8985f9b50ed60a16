#include "platform/engine/random.h"

#include <cmath>

namespace petek {

std::mt19937& Random::generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

void Random::seed(std::uint32_t value) {
    generator().seed(value);
}

int Random::range(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(generator());
}

float Random::range(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    // uniform_real_distribution is half-open; stepping the top to its next float makes
    // the upper end reachable, as the game's closed ranges require.
    float top = std::nextafter(hi, hi + 1.0f);
    float v = std::uniform_real_distribution<float>(lo, top)(generator());
    return v > hi ? hi : v;
}

} // namespace petek

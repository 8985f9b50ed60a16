// The one shared random generator of the game. The game never seeds it; tests and the
// driver may, so that a scripted run is repeatable.
#pragma once

#include <cstdint>
#include <random>

namespace petek {

class Random {
public:
    // Both ends are included: range(1, 9) can return 1 or 9.
    static int range(int lo, int hi);
    static float range(float lo, float hi);
    static void seed(std::uint32_t value);
    static std::mt19937& generator();
};

} // namespace petek

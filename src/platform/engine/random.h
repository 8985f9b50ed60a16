// The shared random generator of the game, owned by the application and handed to the engine.
// The game never seeds it; tests and the driver may, so that a scripted run is repeatable.
#pragma once

#include <cstdint>
#include <random>

namespace petek {

class Random {
public:
    // Seeded from the system's entropy.
    Random();
    explicit Random(std::uint32_t seed) : gen_(seed) {}

    // Both ends are included: range(1, 9) can return 1 or 9.
    int range(int lo, int hi);
    float range(float lo, float hi);
    void seed(std::uint32_t value) { gen_.seed(value); }

private:
    std::mt19937 gen_;
};

} // namespace petek

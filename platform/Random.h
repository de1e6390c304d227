#pragma once
// The one seedable source of random numbers; tests seed it to fix the outcome.
#include <cstdint>
#include <random>

namespace platform {

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    void seed(std::uint64_t seed) { engine_.seed(seed); }
    // A whole number from lo to hi, both included (the bounds may come in either order).
    [[nodiscard]] int uniformInt(int lo, int hi);
    // A fraction in [0, 1).
    [[nodiscard]] double uniform();

private:
    std::mt19937_64 engine_;
};

}  // namespace platform

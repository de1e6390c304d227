/*
 * Draws numbers from one engine, putting reversed bounds in order because the standard
 * distribution requires lo <= hi.
 */
#include "platform/Random.h"

#include <utility>

namespace platform {

int Random::uniformInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(engine_);
}

double Random::uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

}  // namespace platform

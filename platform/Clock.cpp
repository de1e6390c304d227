/*
 * Measures elapsed time with the steady clock from construction and Unix time with the system
 * clock, so setting the wall time leaves now() undisturbed.
 */
#include "platform/Clock.h"

namespace platform {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

Millis RealClock::now() const {
    return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start_);
}

std::int64_t RealClock::unixTime() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace platform

#pragma once
// Time as the engine sees it. Nothing in the game reads the wall clock directly:
// the application hands one Clock to every service, and tests hand a ManualClock.
#include <chrono>
#include <cstdint>

namespace platform {

using Millis = std::chrono::milliseconds;
using namespace std::chrono_literals;

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time since the clock started; drives timers and transitions.
    [[nodiscard]] virtual Millis now() const = 0;
    // Wall time in Unix seconds; used for match deadlines and time stamps.
    [[nodiscard]] virtual std::int64_t unixTime() const = 0;
};

// The steady clock of the running game.
class RealClock final : public Clock {
public:
    RealClock();
    [[nodiscard]] Millis now() const override;
    [[nodiscard]] std::int64_t unixTime() const override;

private:
    std::chrono::steady_clock::time_point start_;
};

// A clock that moves only when a test (or the headless script player) says so.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t unixStart = 1'700'000'000) : unixStart_(unixStart) {}
    [[nodiscard]] Millis now() const override { return now_; }
    [[nodiscard]] std::int64_t unixTime() const override {
        return unixStart_ + std::chrono::duration_cast<std::chrono::seconds>(now_).count();
    }
    void advance(Millis by) { now_ += by; }
    void setUnixStart(std::int64_t unixStart) { unixStart_ = unixStart; }

private:
    Millis now_{0};
    std::int64_t unixStart_;
};

}  // namespace platform

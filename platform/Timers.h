#pragma once
// One-shot and repeating timers on the engine's clock, fired from update().
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "platform/Clock.h"
#include "platform/Scope.h"

namespace platform {

using TimerId = std::uint64_t;

class TimerService {
public:
    explicit TimerService(const Clock& clock);
    TimerService(const TimerService&) = delete;
    TimerService& operator=(const TimerService&) = delete;

    // Runs fn after delay, `iterations` times (0 or -1: forever), every delay.
    // A timer made while update() runs fires in a later update, never in the same one.
    TimerId performWithDelay(Millis delay, std::function<void()> fn, int iterations = 1,
                             Scope* scope = nullptr);
    // Safe at any time, also from inside a timer's own callback; unknown ids are ignored.
    void cancel(TimerId id);
    // True while the timer still has runs to come.
    [[nodiscard]] bool isActive(TimerId id) const;
    // Fires every due timer in due order (ties: order of creation).
    void update();
    // The clock time at which the earliest timer falls due; none when no timer is set.
    [[nodiscard]] std::optional<Millis> nextDue() const;

    // A repeating timer behind the clock catches up at most this many periods per update.
    static constexpr int maxCatchUp = 64;

private:
    struct Timer {
        Millis due;
        Millis delay;
        int remaining;  // runs left; <= 0 means forever
        std::shared_ptr<std::function<void()>> fn;
        std::uint64_t lastUpdate = 0;  // the update that last fired it
        int firedInUpdate = 0;
    };
    using Key = std::pair<Millis, TimerId>;

    [[nodiscard]] bool mayFire(const Timer& t, TimerId id, TimerId newest, Millis now) const;
    void fire(TimerId id);

    const Clock& clock_;
    std::map<TimerId, Timer> timers_;
    std::set<Key> queue_;  // (due, id) of every active timer
    TimerId nextId_ = 1;
    std::uint64_t updates_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform

#include "platform/Timers.h"

namespace platform {

TimerService::TimerService(const Clock& clock) : clock_(clock) {}

TimerId TimerService::performWithDelay(Millis delay, std::function<void()> fn, int iterations,
                                       Scope* scope) {
    if (delay < Millis{0}) delay = Millis{0};
    const TimerId id = nextId_++;
    const Millis due = clock_.now() + delay;
    timers_.emplace(id, Timer{due, delay, iterations < 0 ? 0 : iterations,
                              std::make_shared<std::function<void()>>(std::move(fn))});
    queue_.insert({due, id});
    if (scope) {
        scope->add([alive = std::weak_ptr<bool>(alive_), this, id] {
            if (alive.lock()) cancel(id);
        }, [alive = std::weak_ptr<bool>(alive_), this, id] { return !alive.lock() || !isActive(id); });
    }
    return id;
}

void TimerService::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    queue_.erase({it->second.due, id});
    timers_.erase(it);
}

bool TimerService::isActive(TimerId id) const { return timers_.count(id) != 0; }

std::optional<Millis> TimerService::nextDue() const {
    if (queue_.empty()) return std::nullopt;
    return queue_.begin()->first;
}

bool TimerService::mayFire(const Timer& t, TimerId id, TimerId newest, Millis now) const {
    if (t.due > now || id > newest) return false;
    if (t.lastUpdate != updates_) return true;
    // A 0 ms repeating timer runs once per update; others catch up to a bound.
    return t.delay > Millis{0} && t.firedInUpdate < maxCatchUp;
}

void TimerService::update() {
    ++updates_;
    const Millis now = clock_.now();
    const TimerId newest = nextId_ - 1;
    // Timers made or rescheduled by callbacks join the queue; walk it from the front each time.
    for (auto it = queue_.begin(); it != queue_.end() && it->first <= now;) {
        const TimerId id = it->second;
        if (!mayFire(timers_.at(id), id, newest, now)) {
            ++it;
            continue;
        }
        fire(id);
        it = queue_.begin();
    }
    // Timers that hit the catch-up bound drop the periods they missed.
    for (auto& [id, t] : timers_) {
        if (t.lastUpdate == updates_ && t.due <= now && t.delay > Millis{0} &&
            t.firedInUpdate >= maxCatchUp) {
            queue_.erase({t.due, id});
            t.due = now + t.delay;
            queue_.insert({t.due, id});
        }
    }
}

void TimerService::fire(TimerId id) {
    auto& t = timers_.at(id);
    if (t.lastUpdate != updates_) t.firedInUpdate = 0;
    t.lastUpdate = updates_;
    ++t.firedInUpdate;
    auto fn = t.fn;  // keeps the callback alive even if it cancels its own timer
    queue_.erase({t.due, id});
    if (t.remaining == 1) {
        timers_.erase(id);
    } else {
        if (t.remaining > 1) --t.remaining;
        t.due += t.delay;
        queue_.insert({t.due, id});
    }
    if (*fn) (*fn)();
}

}  // namespace platform

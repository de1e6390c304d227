#pragma once
// One frame of the engine's single event thread: pollers, then timers, then transitions.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/Clock.h"
#include "platform/Timers.h"
#include "platform/Transitions.h"

namespace platform {

using PollerId = std::uint64_t;

class EventLoop {
public:
    static constexpr int framesPerSecond = 30;
    // Whole milliseconds between frames (1000 / 30, rounded down).
    [[nodiscard]] static constexpr Millis frameInterval() { return Millis{1000 / framesPerSecond}; }

    EventLoop(const Clock& clock, TimerService& timers, TransitionService& transitions);
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // A poller runs at the start of every frame (HTTP completions are delivered there).
    PollerId addPoller(std::function<void()> poll);
    // Safe from inside a poller.
    void removePoller(PollerId id);
    void runFrame();
    [[nodiscard]] const Clock& clock() const { return clock_; }

private:
    const Clock& clock_;
    TimerService& timers_;
    TransitionService& transitions_;
    std::map<PollerId, std::shared_ptr<std::function<void()>>> pollers_;
    PollerId nextId_ = 1;
};

}  // namespace platform

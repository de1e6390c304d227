/*
 * Runs one frame per call: pollers by ascending id, then timers, then transitions, so what a
 * poller starts is in place before the timers update.
 */
#include "platform/EventLoop.h"

#include <utility>
#include <vector>

namespace platform {

EventLoop::EventLoop(const Clock& clock, TimerService& timers, TransitionService& transitions)
    : clock_(clock), timers_(timers), transitions_(transitions) {}

PollerId EventLoop::addPoller(std::function<void()> poll) {
    const PollerId id = nextId_++;
    pollers_.emplace(id, std::make_shared<std::function<void()>>(std::move(poll)));
    return id;
}

void EventLoop::removePoller(PollerId id) { pollers_.erase(id); }

void EventLoop::runFrame() {
    // The copy shares the functions, so a poller can remove itself while running; one added now
    // waits for the next frame.
    std::vector<std::pair<PollerId, std::shared_ptr<std::function<void()>>>> snapshot(
        pollers_.begin(), pollers_.end());
    for (auto& [id, poll] : snapshot) {
        if (pollers_.count(id) != 0 && *poll) (*poll)();
    }
    timers_.update();
    transitions_.update();
}

}  // namespace platform

#pragma once
// The activity indicator: while on, a small spinner turns in the middle of the content area
// and an invisible blocker over the whole stage swallows every touch and tap. It stays the
// top-most object of the stage while on.
#include <memory>

#include "platform/Display.h"
#include "platform/Scope.h"
#include "platform/Timers.h"

namespace platform {

class Stage;

class ActivityIndicator {
public:
    ActivityIndicator(Stage& stage, TimerService& timers);
    ~ActivityIndicator();
    ActivityIndicator(const ActivityIndicator&) = delete;
    ActivityIndicator& operator=(const ActivityIndicator&) = delete;

    // Turning it on while on, or off while off, changes nothing.
    void setActive(bool on);
    [[nodiscard]] bool isActive() const { return active_; }

    // The group on the stage (blocker and spinner), visible while on; null while off.
    [[nodiscard]] GroupObject* view() const { return active_ ? group_.get() : nullptr; }
    [[nodiscard]] const GroupObject& spinner() const { return *spinner_; }

    static constexpr int kSpokes = 12;
    static constexpr Millis kStep{80};  // one spoke's turn

private:
    void step();

    Stage& stage_;
    TimerService& timers_;
    std::shared_ptr<GroupObject> group_;
    std::shared_ptr<RectObject> blocker_;
    std::shared_ptr<GroupObject> spinner_;
    bool active_ = false;
    Scope scope_;  // the spinning timer
};

}  // namespace platform

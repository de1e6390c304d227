#pragma once
// One alpha fade at a time for a widget: a new fade (or a jump) replaces the running one,
// so a quick hide after a show never ends on the older target.
#include <functional>
#include <memory>

#include "platform/Clock.h"
#include "platform/DisplayObject.h"
#include "platform/Transitions.h"

namespace wd {

class Fader {
public:
    explicit Fader(platform::TransitionService& transitions) : transitions_(&transitions) {}

    // Fades to alpha over `time` (0: at once).
    void fade(const std::shared_ptr<platform::DisplayObject>& object, double alpha, platform::Millis time,
              platform::Easing easing = platform::Easing::linear, std::function<void()> onComplete = {});
    void cancel();
    [[nodiscard]] bool isFading() const;

private:
    platform::TransitionService* transitions_;
    platform::TransitionId running_ = 0;
};

// showWithFade / hideWithFade of the toolkit: alpha 1 or 0, over 300 ms when animated.
inline constexpr platform::Millis kShowHideFadeTime{300};

}  // namespace wd

#pragma once
// Ready-made view animations: a bouncy grow, a shrink to nothing and a delayed fade.
#include <memory>

#include "platform/Clock.h"
#include "platform/DisplayObject.h"
#include "platform/Transitions.h"

namespace wd {

class Defaults;

class Animations {
public:
    // Bounce steps of 100 ms, ending at scale 1.
    static constexpr double bounceScales[] = {1.1, 0.9, 1.05, 0.95, 1.02, 0.98, 1.01, 0.99, 1};
    static constexpr platform::Millis bounceStepTime{100};
    static constexpr platform::Millis fadeTime{500};

    Animations(platform::TransitionService& transitions, const Defaults& defaults);

    // Scale 0.3 at once; after `delay` the bounce steps, each started when the previous one ends.
    void bouncyViewAnimationForViewAfterDelay(const std::shared_ptr<platform::DisplayObject>& view,
                                              platform::Millis delay);
    // Scales the view to 0 in Defaults.alertViewAnimationTime.
    void suckedViewIntoSingularity(const std::shared_ptr<platform::DisplayObject>& view);
    // After `delay`, the view's alpha to `alpha` in 500 ms.
    void fadeObjectToAlphaAfterDelay(const std::shared_ptr<platform::DisplayObject>& view, double alpha,
                                     platform::Millis delay);

private:
    platform::TransitionService& transitions_;
    const Defaults& defaults_;
};

}  // namespace wd

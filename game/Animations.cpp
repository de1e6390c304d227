/*
 * Hands scale and alpha changes to the transition service, which carries them out over time. A
 * null view is ignored, and the bounce alone is a chain of steps rather than a single transition.
 */
#include "game/Animations.h"

#include <vector>

#include "core/Defaults.h"

namespace wd {

Animations::Animations(platform::TransitionService& transitions, const Defaults& defaults)
    : transitions_(transitions), defaults_(defaults) {}

void Animations::bouncyViewAnimationForViewAfterDelay(const std::shared_ptr<platform::DisplayObject>& view,
                                                      platform::Millis delay) {
    if (!view) return;
    // Set before the pause, so the view waits small during the delay instead of showing at its old
    // size and then jumping.
    view->setScale(0.3);
    std::vector<platform::Step> steps{platform::Step::pause(delay)};
    // Nine steps of 100 ms take 900 ms, so with a delay of 200 the view reaches scale 1 after
    // about 1100 ms.
    for (const double scale : bounceScales) {
        platform::TransitionParams p;
        p.time = bounceStepTime;
        p.xScale = p.yScale = scale;
        steps.push_back(platform::Step::tween(view, std::move(p)));
    }
    // The transitions own the run, so it needs no owner; it ends with the view.
    transitions_.run(platform::Step::sequence(std::move(steps)));
}

void Animations::suckedViewIntoSingularity(const std::shared_ptr<platform::DisplayObject>& view) {
    if (!view) return;
    platform::TransitionParams p;
    p.time = defaults_.alertViewAnimationTime;
    p.xScale = p.yScale = 0;
    transitions_.to(view, std::move(p));
}

void Animations::fadeObjectToAlphaAfterDelay(const std::shared_ptr<platform::DisplayObject>& view, double alpha,
                                             platform::Millis delay) {
    if (!view) return;
    platform::TransitionParams p;
    p.time = fadeTime;
    p.delay = delay;
    p.alpha = alpha;
    transitions_.to(view, std::move(p));
}

}  // namespace wd

#include "game/Animations.h"

#include <iterator>

#include "core/Defaults.h"

namespace wd {

namespace {

// Each step's completion starts the next; the transitions own the chain, so it needs no owner.
void bounceStep(platform::TransitionService& transitions, const std::weak_ptr<platform::DisplayObject>& view,
                std::size_t step, platform::Millis delay) {
    auto object = view.lock();
    if (!object || step >= std::size(Animations::bounceScales)) return;
    platform::TransitionParams p;
    p.time = Animations::bounceStepTime;
    p.delay = delay;
    p.xScale = p.yScale = Animations::bounceScales[step];
    p.onComplete = [&transitions, view, step] { bounceStep(transitions, view, step + 1, platform::Millis{0}); };
    transitions.to(object, std::move(p));
}

}  // namespace

Animations::Animations(platform::TransitionService& transitions, const Defaults& defaults)
    : transitions_(transitions), defaults_(defaults) {}

void Animations::bouncyViewAnimationForViewAfterDelay(const std::shared_ptr<platform::DisplayObject>& view,
                                                      platform::Millis delay) {
    if (!view) return;
    view->setScale(0.3);
    bounceStep(transitions_, view, 0, delay);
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

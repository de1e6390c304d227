/*
 * Keeps one alpha transition per Fader, with its id in running_ and 0 for none.
 */
#include "ui/Fader.h"

namespace wd {

void Fader::fade(const std::shared_ptr<platform::DisplayObject>& object, double alpha, platform::Millis time,
                 platform::Easing easing, std::function<void()> onComplete) {
    // Done before the null check, so a call without an object still stops the running fade.
    cancel();
    if (!object) return;
    if (time <= platform::Millis{0}) {
        object->setAlpha(alpha);
        if (onComplete) onComplete();
        return;
    }
    platform::TransitionParams p;
    p.time = time;
    p.alpha = alpha;
    p.easing = easing;
    p.onComplete = std::move(onComplete);
    running_ = transitions_->to(object, std::move(p));
}

void Fader::cancel() {
    if (running_ != 0) transitions_->cancel(running_);
    running_ = 0;
}

// running_ keeps its id after a natural end, so the service is asked too.
bool Fader::isFading() const { return running_ != 0 && transitions_->isRunning(running_); }

}  // namespace wd

/*
 * Plays an endless loop of image frames inside a group whose own alpha fades in and out. show()
 * makes the images on first use, starts a repeating timer that calls step(), and fades the group
 * in; hide() fades it out and calls stop() at the end. timer_ doubles as the running flag. shown_
 * is kept across a stop, so a later run continues with the following frame.
 */
#include "ui/ActivitySpinner.h"

#include "core/Colors.h"
#include "core/Defaults.h"

namespace wd {

std::shared_ptr<ActivitySpinner> ActivitySpinner::create(const UIServices& ui) {
    return std::make_shared<ActivitySpinner>(ui);
}

ActivitySpinner::ActivitySpinner(const UIServices& ui) : ui_(ui), fader_(ui.transitions) {
    setName("activitySpinner");
    setAlpha(0);
}

void ActivitySpinner::makeFrames() {
    const Defaults& d = ui_.defaults;
    const std::array<const std::string*, frameCount> paths = {
        &d.spinner1ImagePath, &d.spinner2ImagePath, &d.spinner3ImagePath, &d.spinner4ImagePath,
        &d.spinner5ImagePath, &d.spinner6ImagePath, &d.spinner7ImagePath, &d.spinner8ImagePath};
    for (int i = 0; i < frameCount; ++i) {
        auto image = ui_.display.newImageRect(this, *paths[i], frameSize, frameSize);
        image->setName("spinnerFrame" + std::to_string(i + 1));
        image->setAlpha(0);
        image->setFillColor(ui_.colors.controlColor);
        frames_[i] = image;
    }
}

// Null for a number outside 1 to 8, and also before the first show(), when the slots are still
// empty.
const platform::ImageObject* ActivitySpinner::frame(int number) const {
    return number >= 1 && number <= frameCount ? frames_[number - 1].get() : nullptr;
}

void ActivitySpinner::show() {
    fader_.cancel();  // a running hide must not stop this run when it ends
    setAlpha(0);
    if (!frames_[0]) makeFrames();
    step();  // at alpha 0: shows the next frame and stops the timer of an earlier run
    // The timer holds a weak pointer, so it does not keep a dropped spinner alive.
    std::weak_ptr<platform::DisplayObject> self = weak_from_this();
    timer_ = ui_.timers.performWithDelay(
        frameInterval,
        [self] {
            if (auto spinner = std::static_pointer_cast<ActivitySpinner>(self.lock())) spinner->step();
        },
        0, &scope_);
    fader_.fade(shared_from_this(), 1, fadeTime);
}

void ActivitySpinner::step() {
    if (isRemoved()) {
        stopTimer();
        return;
    }
    if (shown_ >= 1) frames_[shown_ - 1]->setAlpha(0);
    // Wraps within 1 to 8: 0 gives 1, 3 gives 4, and 8 gives 8 % 8 + 1 = 1.
    shown_ = shown_ % frameCount + 1;
    frames_[shown_ - 1]->setAlpha(1);
    // Because of this check, show() must call step() before it starts the new timer, not after.
    if (alpha() == 0) stopTimer();
}

void ActivitySpinner::hide() {
    std::weak_ptr<platform::DisplayObject> self = weak_from_this();
    fader_.fade(shared_from_this(), 0, fadeTime, platform::Easing::linear, [self] {
        if (auto spinner = std::static_pointer_cast<ActivitySpinner>(self.lock())) spinner->stop();
    });
}

void ActivitySpinner::stop() {
    // Cancelled first so that a fade in progress cannot change the alpha set below.
    fader_.cancel();
    stopTimer();
    setAlpha(0);
    for (auto& f : frames_)
        if (f) f->setAlpha(0);
}

void ActivitySpinner::stopTimer() {
    if (timer_ != 0) ui_.timers.cancel(timer_);
    timer_ = 0;
}

}  // namespace wd

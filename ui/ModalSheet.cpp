/*
 * Moves a screen-sized group between a resting place centred on the screen and one just below it.
 * The calls go `build`, `show`, then `hide`, which works once per sheet: it slides the sheet out
 * and a timer of the same length removes it.
 */
#include "ui/ModalSheet.h"

#include "core/Colors.h"
#include "core/Defaults.h"
#include "platform/Stage.h"
#include "platform/Timers.h"
#include "platform/Transitions.h"
#include "ui/ModalPresentation.h"

namespace wd {

ModalSheet::ModalSheet(const UiContext& ui) : ui_(ui) {
    width_ = ui_.ui.stage.width();
    height_ = ui_.ui.stage.height();
}

// Needs the sheet to be owned by a shared_ptr already, because of `shared_from_this`; the
// constructor couldn't do this work.
void ModalSheet::build() {
    auto background = ui_.ui.display.newRect(this, 0, 0, width_, height_);
    background->setName("background");
    background->setFillColor(ui_.ui.colors.appBackgroundColor);
    ModalPresentation::swallowTouches(*background);
    ui_.ui.stage.insert(shared_from_this());
    // With a height of 480 the centre starts at 720, which puts the top edge at 480.
    setPosition(width_ / 2, 1.5 * height_);
}

bool ModalSheet::show() {
    slideTo(height_ / 2);
    return true;
}

bool ModalSheet::hide() {
    if (hiding_ || isRemoved()) return true;
    hiding_ = true;
    if (onHideStarted_) {
        // Moved out first, so the callback runs once and may safely set a new one.
        const auto call = std::move(onHideStarted_);
        call();
    }
    slideTo(1.5 * height_);
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    ui_.ui.timers.performWithDelay(
        ui_.ui.defaults.modalTransitionTime,
        [weak] {
            // This strong pointer keeps the sheet alive through `removeSelf`, so `onHidden_` can
            // still be read afterwards.
            auto self = std::static_pointer_cast<ModalSheet>(weak.lock());
            if (!self) return;
            self->setY(1.5 * self->height_);  // where the slide ends, in the frame that removes it
            if (!self->isRemoved()) self->removeSelf();
            if (auto call = std::move(self->onHidden_)) call();
        },
        1, &scope_);
    return true;
}

void ModalSheet::slideTo(double y) {
    platform::TransitionParams p;
    p.time = ui_.ui.defaults.modalTransitionTime;
    p.easing = platform::Easing::spring;
    p.y = y;
    ui_.ui.transitions.cancel(slide_);  // a hide during the slide in turns the sheet round
    slide_ = ui_.ui.transitions.to(std::static_pointer_cast<platform::DisplayObject>(shared_from_this()), std::move(p),
                                   &scope_);
}

}  // namespace wd

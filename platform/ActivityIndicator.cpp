/*
 * Builds the blocker and spinner once, hidden on the stage, and afterwards only shows or hides
 * them. Turning it on fits them to the current stage size and starts a repeating timer whose step
 * turns the spinner and keeps the group in front; turning it off cancels that timer through
 * scope_.
 */
#include "platform/ActivityIndicator.h"

#include "platform/Stage.h"

namespace platform {

namespace {
constexpr double kBoxSize = 120;
constexpr double kSpokeLength = 22;
constexpr double kSpokeWidth = 7;
constexpr double kSpokeInner = 14;  // from the centre to a spoke's inner end
}  // namespace

ActivityIndicator::ActivityIndicator(Stage& stage, TimerService& timers)
    : stage_(stage),
      timers_(timers),
      group_(std::make_shared<GroupObject>()),
      blocker_(std::make_shared<RectObject>(1, 1)),
      spinner_(std::make_shared<GroupObject>()) {
    group_->setName("activityIndicator");
    blocker_->setName("activityIndicatorBlocker");
    blocker_->setAnchor(0, 0);
    blocker_->setFillColor(Paint::none());
    blocker_->setIsVisible(false);
    blocker_->setIsHitTestable(true);
    // Returning true marks the event as handled, so it does not reach the objects below.
    blocker_->addTouchListener([](const TouchEvent&) { return true; });
    blocker_->addTapListener([](const TapEvent&) { return true; });
    group_->insert(blocker_);

    spinner_->setName("activityIndicatorSpinner");
    auto box = std::make_shared<RectObject>(kBoxSize, kBoxSize, 16);
    box->setFillColor(Color{0, 0, 0, 0.6});
    spinner_->insert(box);
    for (int i = 0; i < kSpokes; ++i) {
        auto arm = std::make_shared<GroupObject>();
        // Each arm turns about the spinner's centre, 30 degrees further than the last.
        arm->setRotation(360.0 * i / kSpokes);
        auto spoke = std::make_shared<RectObject>(kSpokeWidth, kSpokeLength, kSpokeWidth / 2);
        // The spoke's middle lies 14 + 11 = 25 above the centre, so it spans 14 to 36, well inside
        // the box's half size of 60.
        spoke->setPosition(0, -(kSpokeInner + kSpokeLength / 2));
        // The leading spoke is brightest; the ones behind it fade.
        spoke->setFillColor(Color{1, 1, 1, 0.25 + 0.75 * (i + 1) / kSpokes});
        arm->insert(spoke);
        spinner_->insert(arm);
    }
    group_->insert(spinner_);
    group_->setIsVisible(false);
    stage_.insert(group_);
}

ActivityIndicator::~ActivityIndicator() {
    scope_.cancelAll();
    // The stage holds a share of the group too, so it must be taken off explicitly.
    group_->removeSelf();
}

void ActivityIndicator::setActive(bool on) {
    // Also keeps a second call from starting a second timer, which would double the speed.
    if (on == active_) return;
    active_ = on;
    group_->setIsVisible(on);
    if (!on) {
        scope_.cancelAll();
        return;
    }
    blocker_->setSize(stage_.width(), stage_.height());
    blocker_->setPosition(0, 0);
    spinner_->setPosition(stage_.width() / 2, stage_.height() / 2);
    spinner_->setRotation(0);
    stage_.toFront(group_.get());
    // Repeats until cancelled; twelve steps of 80 ms make a full turn in 960 ms.
    timers_.performWithDelay(kStep, [this] { step(); }, 0, &scope_);
}

void ActivityIndicator::step() {
    spinner_->setRotation(spinner_->rotation() + 360.0 / kSpokes);
    // Keeps the angle below 360: 330 + 30 wraps to 0.
    if (spinner_->rotation() >= 360) spinner_->setRotation(spinner_->rotation() - 360);
    // The last child is drawn on top; anything inserted since the last step is overtaken here,
    // within about 80 ms.
    if (stage_.numChildren() > 0 && stage_.child(stage_.numChildren() - 1) != group_) stage_.toFront(group_.get());
}

}  // namespace platform

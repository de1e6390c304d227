/*
 * Runs a modal from construction through `open` to `close`, animating a dimmer and a group that
 * sit on the stage. It keeps only weak pointers to both, so each step first checks that its object
 * still exists. Motions and the closing timer belong to `scope_`, which ties them to this object's
 * lifetime. The static helpers draw the box and buttons and need no presentation to exist.
 */
#include "ui/ModalPresentation.h"

#include <algorithm>

#include "core/Colors.h"
#include "core/Defaults.h"
#include "platform/Stage.h"
#include "platform/Timers.h"
#include "platform/Transitions.h"

namespace wd {
namespace {

platform::Color darker(const platform::Color& c, double by) {
    // Clamped at 0, so with `by` 0.05 a channel of 0.03 becomes 0 rather than negative. Alpha is
    // kept as it is.
    auto down = [by](double v) { return std::max(0.0, v - by); };
    return {down(c.r), down(c.g), down(c.b), c.a};
}

}  // namespace

ModalPresentation::ModalPresentation(const UiContext& ui, std::shared_ptr<platform::GroupObject> group)
    : ui_(ui), group_(group) {
    platform::Stage& stage = ui_.ui.stage;
    auto dimmer = ui_.ui.display.newRect(&stage, stage.width() / 2, stage.height() / 2, stage.width(),
                                         stage.height());
    dimmer->setName("modalDimmer");
    dimmer->setFillColor(platform::Color{0, 0, 0, 1});
    dimmer->setAlpha(0);
    dimmer->setIsHitTestable(true);  // blocks from the first frame, while still transparent
    swallowTouches(*dimmer);
    dimmer_ = dimmer;
    // Inserted after the dimmer, so the group lies in front of it and gets touches first. A null
    // group leaves just the dimmer.
    if (group) {
        stage.insert(group);
        group->setPosition(stage.width() / 2, stage.height() / 2);
    }
}

ModalPresentation::~ModalPresentation() {
    // Comes first because the closing timer's callback uses `this`. Destroying the presentation
    // before that timer fires also means `onClosed` doesn't run.
    scope_.cancelAll();
    if (auto g = group_.lock(); g && !g->isRemoved()) g->removeSelf();
    if (auto d = dimmer_.lock(); d && !d->isRemoved()) d->removeSelf();
}

void ModalPresentation::open() {
    const platform::Millis time = ui_.ui.defaults.alertViewAnimationTime;
    if (auto d = dimmer_.lock()) {
        platform::TransitionParams p;
        p.time = time;
        p.alpha = dimmerAlpha;
        ui_.ui.transitions.to(d, std::move(p), &scope_);
    }
    if (auto g = group_.lock()) {
        // The starting scale is set at once, so the spring has a distance to travel: from 0.8 to
        // 1.
        g->setScale(openingScale);
        g->setAlpha(1);
        platform::TransitionParams p;
        p.time = time;
        p.easing = platform::Easing::spring;
        p.xScale = 1;
        p.yScale = 1;
        ui_.ui.transitions.to(g, std::move(p), &scope_);
    }
}

void ModalPresentation::close(std::function<void()> onClosed) {
    // `closing_` is not set back, so a presentation closes once; the `onClosed` of a later call is
    // dropped.
    if (closing_) return;
    closing_ = true;
    const platform::Millis time = ui_.ui.defaults.alertViewAnimationTime;
    if (auto d = dimmer_.lock()) {
        platform::TransitionParams p;
        p.time = time;
        p.alpha = 0;
        ui_.ui.transitions.to(d, std::move(p), &scope_);
    }
    if (auto g = group_.lock()) {
        platform::TransitionParams p;
        p.time = time;
        p.easing = platform::Easing::spring;
        p.xScale = closingScale;
        p.yScale = closingScale;
        p.alpha = 0;
        ui_.ui.transitions.to(g, std::move(p), &scope_);
    }
    // The end is timed apart from the motions, so it comes even when a motion was dropped.
    ui_.ui.timers.performWithDelay(
        time,
        [this, onClosed = std::move(onClosed)] {
            // Something else may have removed either object while it faded, hence the check on
            // each before removal.
            if (auto g = group_.lock(); g && !g->isRemoved()) g->removeSelf();
            if (auto d = dimmer_.lock(); d && !d->isRemoved()) d->removeSelf();
            // Last: the callback may destroy this presentation.
            if (onClosed) onClosed();
        },
        1, &scope_);
}

void ModalPresentation::followKeyboard(platform::InputPhase phase, bool stayUp) {
    const Defaults& d = ui_.ui.defaults;
    auto g = group_.lock();
    // Leaves when the group is gone or the multiplier is 1 or less, so on such screens the dialog
    // stays where it is.
    if (!g || d.scaleMultiplier <= 1) return;
    double y = 0;
    if (phase == platform::InputPhase::Began)
        y = d.alertViewYPositionWhenKeyboardDisplayedOnPhone;
    else if (phase == platform::InputPhase::Ended && !stayUp)
        y = ui_.ui.stage.height() / 2;
    else
        return;
    // An earlier lift or return may still be running, and two motions would pull the same position
    // towards different places.
    ui_.ui.transitions.cancel(move_);
    platform::TransitionParams p;
    p.time = d.alertViewAnimationTime;
    p.x = ui_.ui.stage.width() / 2;
    p.y = y;
    move_ = ui_.ui.transitions.to(g, std::move(p), &scope_);
}

void ModalPresentation::swallowTouches(platform::DisplayObject& object) {
    // Returning true marks the event as handled. Touches and taps are separate events, so both
    // need a listener.
    object.addTouchListener([](const platform::TouchEvent&) { return true; });
    object.addTapListener([](const platform::TapEvent&) { return true; });
}

std::shared_ptr<platform::RectObject> ModalPresentation::newBox(const UiContext& ui, platform::GroupObject& parent,
                                                                double width, double height) {
    auto box = ui.ui.display.newRoundedRect(&parent, 0, 0, width, height, boxCornerRadius);
    box->setName("box");
    box->setFillColor(ui.ui.colors.toolBarColor);
    box->setStrokeColor(ui.ui.colors.controlColor);
    box->setStrokeWidth(ui.ui.defaults.alertStrokeWidth);
    swallowTouches(*box);
    return box;
}

std::shared_ptr<platform::ImageButton> ModalPresentation::newDialogButton(const UiContext& ui,
                                                                          platform::GroupObject& parent,
                                                                          const std::string& label, double width,
                                                                          double x, double y,
                                                                          platform::ButtonCallback onRelease) {
    const Defaults& d = ui.ui.defaults;
    const Colors& c = ui.ui.colors;
    platform::ImageButtonOptions o;
    o.x = x;
    o.y = y;
    o.width = width;
    o.height = d.alertButtonHeight;
    o.cornerRadius = buttonCornerRadius;
    // The first colour of each pair is for the normal state, the second for the pressed one; only
    // the fill differs, by `pressedDarkening`.
    o.fillColor = {c.toolBarColor, darker(c.toolBarColor, pressedDarkening)};
    o.strokeColor = {c.controlColor, c.controlColor};
    o.strokeWidth = d.alertStrokeWidth;
    o.label = label;
    o.font = d.fonts.alertViewButtonTitles;
    o.fontSize = d.alertViewButtonFontSize * d.scaleMultiplier;
    o.labelColor = {c.controlColor, c.controlColor};
    o.onRelease = std::move(onRelease);
    return platform::ImageButton::create(ui.ui.display, ui.ui.stage, std::move(o), &parent);
}

ModalPresentation::ButtonRow ModalPresentation::dialogButtonRow(const Defaults& d, double boxWidth, int count) {
    ButtonRow row;
    // With a box 300 wide, a border of 10 and a spacing of 10, each button is 300 / 2 - 20 = 130
    // wide and `half` is (130 + 10) / 2 = 70. The buttons then span -135 to -5 and 5 to 135,
    // leaving the spacing between them. Counts above 2 still give two centres.
    if (count >= 2) {
        row.width = boxWidth / 2 - 2 * d.alertBorderWidth;
        const double half = (row.width + d.alertViewSpacingButtonSpacing) / 2;
        row.centres = {-half, half};
    } else if (count == 1) {
        // A single button in the same box is 280 wide and centred. A count of 0 or less leaves the
        // width 0 and no centres.
        row.width = boxWidth - 2 * d.alertBorderWidth;
        row.centres = {0};
    }
    return row;
}

}  // namespace wd

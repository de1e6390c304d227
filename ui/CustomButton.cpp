/*
 * Builds image buttons from a path and optional overrides, and puts the app's own behaviour
 * between the platform button and the caller's handlers. Presses pass straight through, releases
 * go through a time guard, and a separate touch listener drives the press tint. The tint is laid
 * over a remembered colour that it never alters, so the look before the press can be restored. The
 * platform's enabled state and touchEnabled_ are kept apart and are set together when the button
 * is enabled or disabled. Fades and the guard timer need the button to be owned by a shared_ptr.
 */
#include "ui/CustomButton.h"

#include <algorithm>

#include "platform/Timers.h"
#include "ui/ComposerGUIHelperMethods.h"

namespace wd {

std::shared_ptr<CustomButton> CustomButton::initButtonWithOptions(const UIServices& ui,
                                                                  platform::ButtonCallback onPress,
                                                                  platform::ButtonCallback onRelease,
                                                                  const std::string& imagePath,
                                                                  const CustomButtonOptions& options) {
    platform::ImageButtonOptions o;
    // Chosen before the size, because the table lookup uses the file that will really be shown,
    // not necessarily imagePath.
    o.defaultFile = options.defaultFile.value_or(imagePath);
    // The table's size unless both sides are given.
    const ImageSize size = options.width && options.height ? ImageSize{*options.width, *options.height}
                                                           : ui.composer.imageSizeOrReport(o.defaultFile);
    // Each side falls back separately: with only width 100 given and a table entry of 80 x 40, the
    // button becomes 100 x 40.
    o.width = options.width.value_or(size.width);
    o.height = options.height.value_or(size.height);
    o.x = options.x.value_or(0);
    o.y = options.y.value_or(0);
    if (options.id) o.id = *options.id;
    if (options.overFile) o.overFile = *options.overFile;
    if (options.label) o.label = *options.label;
    if (options.font) o.font = *options.font;
    if (options.fontSize) o.fontSize = *options.fontSize;
    if (options.labelColor) o.labelColor = *options.labelColor;
    if (options.isEnabled) o.isEnabled = *options.isEnabled;
    if (options.onEvent) o.onEvent = *options.onEvent;
    // A handler in the options replaces the argument altogether; the two are not chained.
    if (options.onPress) onPress = *options.onPress;
    if (options.onRelease) onRelease = *options.onRelease;
    auto button = std::make_shared<CustomButton>(ui, std::move(o), std::move(onPress), std::move(onRelease));
    // The platform option does not reach touchEnabled_, which gates the press tint, so it is set
    // here as well. No fade is started.
    if (options.isEnabled) button->touchEnabled_ = *options.isEnabled;
    return button;
}

CustomButton* CustomButton::from(const platform::ButtonEvent& event) {
    return dynamic_cast<CustomButton*>(event.target);
}

CustomButton::CustomButton(const UIServices& ui, platform::ImageButtonOptions options,
                           platform::ButtonCallback onPress, platform::ButtonCallback onRelease)
    : platform::ImageButton(ui.display, ui.stage, std::move(options)),
      timers_(ui.timers),
      fader_(ui.transitions),
      userPress_(std::move(onPress)),
      userRelease_(std::move(onRelease)) {
    // The handlers look the button up through `this`: they are owned by it and run only
    // while it is alive.
    setOnPress([this](const platform::ButtonEvent& e) {
        if (userPress_) userPress_(e);
    });
    setOnRelease([this](const platform::ButtonEvent& e) { handleRelease(e); });
    addTouchListener([this](const platform::TouchEvent& e) { return onOwnTouch(e); });
}

void CustomButton::handleRelease(const platform::ButtonEvent& e) {
    // The guard starts at the first release and is not extended by dropped ones: of releases at 0,
    // 200 and 350 ms, the first and third are handled. It starts even when there is no release
    // handler.
    if (delayNextPress_) {
        if (guarded_) return;
        // Set before the handler runs, so a release raised from inside the handler is dropped too.
        guarded_ = true;
        // The timer may outlive the button: it holds a weak handle only.
        std::weak_ptr<platform::DisplayObject> self = weak_from_this();
        timers_.performWithDelay(releaseGuardTime, [self] {
            if (auto button = std::static_pointer_cast<CustomButton>(self.lock())) button->guarded_ = false;
        });
    }
    if (userRelease_) {
        const platform::ButtonCallback call = userRelease_;  // the callback may replace the handlers
        call(e);
    }
}

bool CustomButton::onOwnTouch(const platform::TouchEvent& e) {
    // Only the start of the tint depends on touchEnabled_. The end of a touch clears it in either
    // state, and moves leave it alone.
    if (e.phase == platform::TouchPhase::Began && touchEnabled_) {
        showPressTint();
    } else if (e.phase == platform::TouchPhase::Ended || e.phase == platform::TouchPhase::Cancelled) {
        clearPressTint();
    }
    return true;  // nothing beneath a button reacts to touches on it
}

// Calls the base class's setFillColor and leaves fillColor_ as it is; going through setColor would
// overwrite the colour that clearPressTint has to restore.
void CustomButton::showPressTint() {
    pressTinted_ = true;
    if (!fillColor_) {
        platform::ImageButton::setFillColor(pressedGrey);
        return;
    }
    // Each channel loses 0.2 but stops at 0, and alpha is kept: (0.9, 0.5, 0.1) becomes (0.7, 0.3,
    // 0).
    const platform::Color& c = *fillColor_;
    auto darker = [](double v) { return std::max(0.0, v - pressDarkening); };
    platform::ImageButton::setFillColor(platform::Color{darker(c.r), darker(c.g), darker(c.b), c.a});
}

// Also when the button was disabled during the press, so it never stays dark.
void CustomButton::clearPressTint() {
    if (!pressTinted_) return;
    pressTinted_ = false;
    // White stands in when no colour was ever set; fillColor_ itself stays empty.
    platform::ImageButton::setFillColor(fillColor_.value_or(platform::Color{1, 1, 1, 1}));
}

void CustomButton::setColor(double r, double g, double b, double a) {
    fillColor_ = platform::Color{r, g, b, a};
    // During a press the new colour is only remembered, and it appears when the tint is cleared.
    if (!pressTinted_) platform::ImageButton::setFillColor(*fillColor_);
}

void CustomButton::showWithFade(bool animated) { fadeTo(1, animated ? kShowHideFadeTime : platform::Millis{0}); }

void CustomButton::hideWithFade(bool animated) { fadeTo(0, animated ? kShowHideFadeTime : platform::Millis{0}); }

// shared_from_this needs an existing shared_ptr owner, so no fade can be started from the
// constructor.
void CustomButton::fadeTo(double alpha, platform::Millis time) { fader_.fade(shared_from_this(), alpha, time); }

void CustomButton::enabled(bool flag) {
    enabledWithoutFade(flag);
    // The flags have already changed when the fade starts, so touches follow the new state at
    // once. The target ignores the current alpha: a hidden button comes into view at 1 or 0.3.
    fadeTo(flag ? 1 : disabledAlpha, enableFadeTime);
}

void CustomButton::enabledWithoutFade(bool flag) {
    touchEnabled_ = flag;
    setEnabled(flag);
    if (!flag) clearPressTint();
}

// Fills in the middle of the button's content bounds as both the start and the current point, so
// bounds from 100 to 180 give x = xStart = 140 and the event shows no travel.
platform::ButtonEvent CustomButton::directEvent(platform::TouchPhase phase) {
    platform::ButtonEvent e;
    e.phase = phase;
    const auto b = contentBounds();
    e.x = e.xStart = (b.xMin + b.xMax) / 2;
    e.y = e.yStart = (b.yMin + b.yMax) / 2;
    e.target = this;
    return e;
}

// Goes to the handler even when touchEnabled_ is false, and shows no tint.
void CustomButton::executePress() {
    if (userPress_) userPress_(directEvent(platform::TouchPhase::Began));
}

// Neither reads nor starts the guard, so a real release right afterwards is still handled.
void CustomButton::executeRelease() {
    if (userRelease_) userRelease_(directEvent(platform::TouchPhase::Ended));
}

}  // namespace wd

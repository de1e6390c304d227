/*
 * Stacks an "on" and an "off" image button in one group and shows the state through their alpha,
 * one at 1 and the other at 0. Both buttons lead to the same handler, which flips the state
 * through setState and only then notifies the callback.
 */
#include "ui/CheckBoxSwitch.h"

#include "core/Colors.h"
#include "core/Defaults.h"

namespace wd {

// The object must be owned by a shared_ptr, since a press calls shared_from_this(), which throws
// without one.
std::shared_ptr<CheckBoxSwitch> CheckBoxSwitch::newWithOnPressCallback(const UIServices& ui, Callback callback) {
    return std::make_shared<CheckBoxSwitch>(ui, std::move(callback));
}

CheckBoxSwitch::CheckBoxSwitch(const UIServices& ui, Callback callback) : callback_(std::move(callback)) {
    auto makeSwitch = [&](const std::string& image, const char* name) {
        platform::ImageButtonOptions o;
        o.id = name;
        o.defaultFile = image;
        o.width = o.height = size;
        // The handler is owned by the button, a child of this check box: it runs only while both live.
        o.onPress = [this](const platform::ButtonEvent&) { pressed(); };
        auto button = platform::ImageButton::create(ui.display, ui.stage, std::move(o), this);
        button->setName(name);
        button->setFillColor(ui.colors.controlColor);
        return button;
    };
    onSwitch_ = makeSwitch(ui.defaults.checkBoxOnImagePath, "onSwitch");
    offSwitch_ = makeSwitch(ui.defaults.checkBoxOffImagePath, "offSwitch");
    onSwitch_->setAlpha(0);
}

void CheckBoxSwitch::setState(std::optional<bool> state) {
    if (!state) return;
    isOn_ = *state;
    onSwitch_->setAlpha(isOn_ ? 1 : 0);
    offSwitch_->setAlpha(isOn_ ? 0 : 1);
}

void CheckBoxSwitch::pressed() {
    const auto keepAlive = shared_from_this();  // the callback may remove the check box
    setState(!isOn_);
    if (callback_) {
        // The state has already flipped, so the callback reads the new value from isOn().
        const Callback call = callback_;
        call(*this);
    }
}

}  // namespace wd

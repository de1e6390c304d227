#pragma once
// An on/off check box of two image buttons, one over the other; a press (touch down)
// toggles it and then calls back with the check box.
#include <functional>
#include <memory>
#include <optional>

#include "platform/Display.h"
#include "platform/ImageButton.h"
#include "ui/UIServices.h"

namespace wd {

class CheckBoxSwitch : public platform::GroupObject {
public:
    using Callback = std::function<void(CheckBoxSwitch&)>;
    static constexpr double size = 64;

    // Off at first; both images tinted in the control colour.
    [[nodiscard]] static std::shared_ptr<CheckBoxSwitch> newWithOnPressCallback(const UIServices& ui,
                                                                               Callback callback);

    CheckBoxSwitch(const UIServices& ui, Callback callback);

    // True: on, false: off, none: nothing changes. Never calls back.
    void setState(std::optional<bool> state);
    [[nodiscard]] bool isOn() const { return isOn_; }
    [[nodiscard]] platform::ImageButton& onSwitch() const { return *onSwitch_; }
    [[nodiscard]] platform::ImageButton& offSwitch() const { return *offSwitch_; }

private:
    void pressed();

    Callback callback_;
    std::shared_ptr<platform::ImageButton> onSwitch_;
    std::shared_ptr<platform::ImageButton> offSwitch_;
    bool isOn_ = false;
};

}  // namespace wd

#pragma once
// The choice among the four player colours: a box with an optional title and message over
// a row of four player buttons (blue, green, red, yellow). A colour calls back and closes;
// a touch that ends on the dimmer closes without calling back. Each call opens one popup.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "platform/ImageButton.h"
#include "ui/PopupSet.h"
#include "ui/UiContext.h"

namespace wd {

class ColorSelectionPopup {
public:
    static constexpr double buttonSize = 140;
    static constexpr double boxStrokeWidth = 3;
    // The release event of the colour button, and the colour it carries ("Blue", "Green",
    // "Red" or "Yellow").
    using Callback = std::function<void(const platform::ButtonEvent& event, const std::string& color)>;

    explicit ColorSelectionPopup(const UiContext& ui) : ui_(ui), popups_(ui) {}

    // Texts arrive localised; either may be absent. Returns the popup's group.
    std::shared_ptr<platform::GroupObject> show(std::optional<std::string> title, std::optional<std::string> message,
                                                Callback callback = {});

    [[nodiscard]] std::size_t openCount() const { return popups_.size(); }
    [[nodiscard]] std::shared_ptr<platform::GroupObject> frontView() const { return popups_.front(); }

private:
    UiContext ui_;
    PopupSet popups_;
};

}  // namespace wd

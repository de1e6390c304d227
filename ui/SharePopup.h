#pragma once
// A row of share-target icons (mail, photo library, social services) under an optional
// title and message. An icon calls back with its 1-based place in the list of paths and
// closes; a touch that ends on the dimmer closes without calling back. Each call opens one.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "ui/PopupSet.h"
#include "ui/UiContext.h"

namespace wd {

class SharePopup {
public:
    static constexpr double iconWidth = 103;
    static constexpr double iconHeight = 85;
    static constexpr double iconSpacing = 20;
    static constexpr double boxStrokeWidth = 3;
    using Callback = std::function<void(int index)>;

    explicit SharePopup(const UiContext& ui) : ui_(ui), popups_(ui) {}

    // Texts arrive localised; either may be absent. Returns the popup's group.
    std::shared_ptr<platform::GroupObject> show(std::optional<std::string> title, std::optional<std::string> message,
                                                const std::vector<std::string>& imagePaths, Callback callback = {});

    [[nodiscard]] std::size_t openCount() const { return popups_.size(); }
    [[nodiscard]] std::shared_ptr<platform::GroupObject> frontView() const { return popups_.front(); }

private:
    UiContext ui_;
    PopupSet popups_;
};

}  // namespace wd

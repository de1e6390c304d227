#pragma once
// The bar across the bottom of the game, account, new-match, messaging and options
// screens, already placed at the bottom of the content area; its buttons follow its type.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Display.h"
#include "platform/ImageButton.h"
#include "ui/UIServices.h"

namespace wd {

class CustomButton;

enum class ToolbarType { gameToolbar, accountToolbar, newGameToolbar, messagingToolbar, optionsToolbar };

// "gameToolbar" and so on; none for another name.
[[nodiscard]] std::optional<ToolbarType> toolbarTypeFromName(std::string_view name);

class Toolbar : public platform::GroupObject {
public:
    static constexpr double buttonSize = 85;
    static constexpr double buttonDrop = 5;  // the row sits this far below the bar's centre
    static constexpr double nextGameButtonWidth = 120;
    static constexpr int nextGameButtonIndex = 6;

    // The image paths of the row, by index from 1 (the game toolbar's sixth included).
    [[nodiscard]] static std::vector<std::string> imagePathsForType(const Defaults& defaults, ToolbarType type);

    // Every button's release calls `callback` with the release event; the target's index
    // is the button's index.
    [[nodiscard]] static std::shared_ptr<Toolbar> initToolbarWithTypeAndCallbackMethod(
        const UIServices& ui, ToolbarType type, platform::ButtonCallback callback);

    Toolbar() = default;

    [[nodiscard]] ToolbarType type() const { return type_; }
    // Index -> button; absent for the options toolbar.
    [[nodiscard]] const std::optional<std::map<int, std::shared_ptr<CustomButton>>>& buttons() const {
        return buttons_;
    }
    [[nodiscard]] CustomButton* button(int index) const;
    [[nodiscard]] platform::RectObject* background() const { return background_.get(); }
    // The options toolbar's version label.
    [[nodiscard]] platform::TextObject* versionLabel() const { return versionLabel_.get(); }

private:
    ToolbarType type_ = ToolbarType::optionsToolbar;
    std::shared_ptr<platform::RectObject> background_;
    std::shared_ptr<platform::TextObject> versionLabel_;
    std::optional<std::map<int, std::shared_ptr<CustomButton>>> buttons_;
};

}  // namespace wd

/*
 * Builds the bottom bar for a toolbar type: a gradient background with either a row of image
 * buttons or, for the options type, a version label. The type selects a list of image paths, and a
 * path's place in that list, counted from 1, becomes the button's index, its key in the map and
 * its position in the row. The buttons share one callback, which tells them apart by index.
 */
#include "ui/Toolbar.h"

#include "core/Colors.h"
#include "core/Defaults.h"
#include "platform/Stage.h"
#include "ui/CustomButton.h"

namespace wd {

// The match is exact and case-sensitive, so "GameToolbar" gives nullopt.
std::optional<ToolbarType> toolbarTypeFromName(std::string_view name) {
    if (name == "gameToolbar") return ToolbarType::gameToolbar;
    if (name == "accountToolbar") return ToolbarType::accountToolbar;
    if (name == "newGameToolbar") return ToolbarType::newGameToolbar;
    if (name == "messagingToolbar") return ToolbarType::messagingToolbar;
    if (name == "optionsToolbar") return ToolbarType::optionsToolbar;
    return std::nullopt;
}

// The order is a contract: reordering a list changes which index a button reports to the callback.
// For the game toolbar, the next-game image must stay sixth to match nextGameButtonIndex.
std::vector<std::string> Toolbar::imagePathsForType(const Defaults& d, ToolbarType type) {
    switch (type) {
        case ToolbarType::gameToolbar:
            return {d.shuffleButtonImagePath, d.recallButtonImagePath, d.swapButtonImagePath,
                    d.passButtonImagePath,    d.playButtonImagePath,   d.nextGameButtonImagePath};
        case ToolbarType::accountToolbar:
            return {d.createButtonImagePath, d.updateButtonImagePath, d.deleteButtonImagePath};
        case ToolbarType::newGameToolbar:
            return {d.resetButtonImagePath, d.helpButtonImagePath, d.buttonInviteImagePath, d.playButtonImagePath};
        case ToolbarType::messagingToolbar:
            return {d.helpButtonImagePath, d.deleteButtonImagePath, d.buttonRackImagePath, d.buttonPaletteImagePath,
                    d.buttonShareImagePath};
        case ToolbarType::optionsToolbar:
            return {};
    }
    // Reached only by a value outside the enumerators.
    return {};
}

// Returns null for the options toolbar, which has no map, and for an index outside the row, such
// as 0. The toolbar keeps ownership of the button.
CustomButton* Toolbar::button(int index) const {
    if (!buttons_) return nullptr;
    const auto it = buttons_->find(index);
    return it == buttons_->end() ? nullptr : it->second.get();
}

std::shared_ptr<Toolbar> Toolbar::initToolbarWithTypeAndCallbackMethod(const UIServices& ui, ToolbarType type,
                                                                       platform::ButtonCallback callback) {
    const Defaults& d = ui.defaults;
    const Colors& colors = ui.colors;
    const double width = ui.stage.width(), height = d.rackTileWidthAndHeight;

    auto bar = std::make_shared<Toolbar>();
    bar->setName("Toolbar");
    bar->type_ = type;
    // The position is the bar's centre: with a stage 960 high and a bar 80 high, y is 920 and the
    // lower edge meets 960.
    bar->setPosition(width / 2, ui.stage.height() - height / 2);

    bar->background_ = ui.display.newRect(bar.get(), 0, 0, width, height);
    bar->background_->setName("background");
    bar->background_->setFillColor(
        platform::Paint::verticalGradient(colors.toolBarTopGradientColor, colors.toolBarBottomGradientColor));
    bar->background_->setStrokeWidth(1);
    bar->background_->setStrokeColor(colors.toolBarColor);

    // Returning here leaves buttons_ without a value and the callback unused.
    if (type == ToolbarType::optionsToolbar) {
        platform::TextOptions o;
        o.parent = bar.get();
        o.text = d.wendrakeVersion;
        o.font = d.fonts.titles;
        o.fontSize = d.optionsVersionLabelFontSize;
        bar->versionLabel_ = ui.display.newText(o);
        bar->versionLabel_->setName("versionLabel");
        bar->versionLabel_->setFillColor(colors.controlColor);
        return bar;
    }

    auto& buttons = bar->buttons_.emplace();
    const std::vector<std::string> images = imagePathsForType(d, type);
    // The game toolbar has six images but only five places in the row, 6 - 1; its sixth button is
    // added separately below.
    const int rowCount = type == ToolbarType::gameToolbar ? nextGameButtonIndex - 1 : static_cast<int>(images.size());
    const double step = width / 6;
    auto makeButton = [&](int index, double x, double w) {
        CustomButtonOptions o;
        o.width = w;
        o.height = buttonSize;
        o.x = x;
        o.y = buttonDrop;
        // Indexes start at 1 and the vector at 0, hence the - 1.
        auto button = CustomButton::initButtonWithOptions(ui, {}, callback, images[index - 1], o);
        button->setIndex(index);
        button->setColor(colors.controlColor);
        bar->insert(button);
        buttons[index] = button;
        return button;
    };
    // Centres the row on x = 0. With width 600 the step is 100, so five buttons run from -200 to
    // 200 and four from -150 to 150. Dividing by 2.0 keeps the half step that an even count needs.
    for (int i = 1; i <= rowCount; ++i) makeButton(i, (i - (rowCount + 1) / 2.0) * step, buttonSize);
    if (type == ToolbarType::gameToolbar) {
        // Shares the x of button 3, the swap button, so the loop above must have run first. It
        // starts fully transparent, leaving the ordinary row visible.
        auto next = makeButton(nextGameButtonIndex, buttons[3]->x(), nextGameButtonWidth);
        next->setAlpha(0);
    }
    return bar;
}

}  // namespace wd

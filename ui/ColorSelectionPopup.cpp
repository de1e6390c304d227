/*
 * Builds a popup whose box is sized from its optional texts and a fixed row of four tinted
 * buttons. The popup is registered first, then filled from top to bottom, and opened only once its
 * buttons and the dimmer's touch handling are in place. A button press runs the caller's callback
 * through the popup set, with the event and that button's colour.
 */
#include "ui/ColorSelectionPopup.h"

#include <algorithm>
#include <array>

#include "core/Colors.h"
#include "core/Constants.h"
#include "core/Defaults.h"
#include "ui/CustomButton.h"

namespace wd {

std::shared_ptr<platform::GroupObject> ColorSelectionPopup::show(std::optional<std::string> title,
                                                                 std::optional<std::string> message,
                                                                 Callback callback) {
    const Defaults& d = ui_.ui.defaults;
    const Colors& colors = ui_.ui.colors;
    platform::Display& display = ui_.ui.display;
    const double sm = d.scaleMultiplier;
    const double b = d.alertBorderWidth;

    auto group = display.newGroup();
    group->setName("colorSelectionPopup");
    const auto popup = popups_.add(group);

    // With b = 20 the row is 4 * 140 + 3 * 20 = 620 wide, so the box is at least 660 even if
    // alertViewWidth is smaller.
    const double rowWidth = 4 * buttonSize + 3 * b;
    const double W = std::max(d.alertViewWidth, 2 * b + rowWidth);
    auto text = [&](const std::string& s, const std::string& font, double size, const char* name) {
        return popups_.newText(s, font, size * sm, W - 2 * b, name);
    };
    std::shared_ptr<platform::TextObject> titleText, messageText;
    if (title) titleText = text(*title, d.fonts.alertViewTitleFont, d.alertViewTitleFontSize, "title");
    if (message) messageText = text(*message, d.fonts.alertViewMessageFont, d.alertViewMessageFontSize, "message");
    // An absent text counts as height 0, so the sums below need no separate cases.
    const double T = titleText ? titleText->height() : 0;
    const double M = messageText ? messageText->height() : 0;
    // With both texts present, the four borders lie above the title, between title and message,
    // between message and row, and below the row.
    const double H = T + M + buttonSize + 4 * b;

    auto box = ModalPresentation::newBox(ui_, *group, W, H);
    box->setStrokeWidth(boxStrokeWidth);
    const double titleY = -H / 2 + T / 2 + b;
    const double messageY = titleY + T / 2 + M / 2 + (titleText ? b : 0);
    if (titleText) {
        group->insert(titleText);
        titleText->setPosition(0, titleY);
    }
    if (messageText) {
        group->insert(messageText);
        messageText->setPosition(0, messageY);
    }

    struct Choice {
        const std::string& color;
        const platform::Color& tint;
    };
    const std::array<Choice, 4> choices{{{blue, colors.blueColor},
                                         {green, colors.greenColor},
                                         {red, colors.redColor},
                                         {yellow, colors.yellowColor}}};
    const double rowY = messageY + M / 2 + b + buttonSize / 2;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Copied for the handler, which outlives the choices array and its references.
        const std::string color = choices[i].color;
        CustomButtonOptions o;
        o.id = color;
        // With b = 20 the centres are at -240, -80, 80 and 240.
        o.x = -rowWidth / 2 + buttonSize / 2 + static_cast<double>(i) * (buttonSize + b);
        o.y = rowY;
        o.width = buttonSize;
        o.height = buttonSize;
        // The callback is captured by copy, because each of the four buttons needs its own; moving
        // it would leave the later ones with an empty one.
        auto button = CustomButton::initButtonWithOptions(
            ui_.ui, {},
            [this, popup, callback, color](const platform::ButtonEvent& e) {
                popups_.act(popup, [&] {
                    if (callback) callback(e, color);
                });
            },
            d.playerIconImagePath, o);
        button->setName(color);
        button->setColor(choices[i].tint);
        group->insert(button);
        PopupSet::own(popup, button);
    }

    // The callback is given to the colour buttons alone, so closing by this path has no colour to
    // report.
    popups_.closeOnDimmerTouch(popup);
    PopupSet::open(popup);
    return group;
}

}  // namespace wd

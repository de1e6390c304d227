/*
 * Sizes a popup around a row of icons, places the optional texts above the row, and leaves
 * opening, acting once and closing to PopupSet. The text heights are needed for the box, so the
 * texts are created first and inserted after it. Every icon's release goes through
 * PopupSet::act(), which runs the callback before the closing starts.
 */
#include "ui/SharePopup.h"

#include <algorithm>

#include "core/Colors.h"
#include "core/Defaults.h"
#include "ui/CustomButton.h"

namespace wd {

std::shared_ptr<platform::GroupObject> SharePopup::show(std::optional<std::string> title,
                                                        std::optional<std::string> message,
                                                        const std::vector<std::string>& imagePaths,
                                                        Callback callback) {
    const Defaults& d = ui_.ui.defaults;
    const Colors& colors = ui_.ui.colors;
    platform::Display& display = ui_.ui.display;
    const double b = d.alertBorderWidth;

    auto group = display.newGroup();
    group->setName("sharePopup");
    const auto popup = popups_.add(group);

    // Converted to double so that n - 1 is -1 for an empty list instead of wrapping round. Three
    // icons then give 309 + 40 = 349; none gives -20, which the maximum raises to 103.
    const auto n = static_cast<double>(imagePaths.size());
    // An empty list keeps one icon's room, so that the texts still have a width to wrap to.
    const double rowWidth = std::max(iconWidth, iconWidth * n + iconSpacing * (n - 1));
    const double W = 2 * b + rowWidth;
    auto text = [&](const std::string& s, const std::string& font, double size, const char* name) {
        return popups_.newText(s, font, size, W - 2 * b, name);
    };
    std::shared_ptr<platform::TextObject> titleText, messageText;
    if (title) titleText = text(*title, d.fonts.alertViewTitleFont, d.alertViewTitleFontSize, "title");
    if (message) messageText = text(*message, d.fonts.alertViewMessageFont, d.alertViewMessageFontSize, "message");
    const double T = titleText ? titleText->height() : 0;
    const double M = messageText ? messageText->height() : 0;
    const double H = T + M + iconWidth + 2 * b;

    auto box = ModalPresentation::newBox(ui_, *group, W, H);
    box->setStrokeWidth(boxStrokeWidth);
    // Works down from the box's top edge. A missing text has height 0, so without a title the
    // message starts directly below the border.
    const double titleY = -H / 2 + T / 2 + b;
    const double messageY = titleY + T / 2 + M / 2;
    if (titleText) {
        group->insert(titleText);
        titleText->setPosition(0, titleY);
    }
    if (messageText) {
        group->insert(messageText);
        messageText->setPosition(0, messageY);
    }

    const double rowY = messageY + M / 2 + b + iconHeight / 2;
    for (std::size_t i = 0; i < imagePaths.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        CustomButtonOptions o;
        // Three icons make a row of 349, so the centres fall at -174.5 + 51.5 = -123, then 0 and
        // 123.
        o.x = -rowWidth / 2 + iconWidth / 2 + static_cast<double>(i) * (iconWidth + iconSpacing);
        o.y = rowY;
        o.width = iconWidth;
        o.height = iconHeight;
        // Each button keeps its own copies of the handle, the callback and the index. The inner
        // lambda can capture by reference because act() runs it before returning.
        auto button = CustomButton::initButtonWithOptions(
            ui_.ui, {},
            [this, popup, callback, index](const platform::ButtonEvent&) {
                popups_.act(popup, [&] {
                    if (callback) callback(index);
                });
            },
            imagePaths[i], o);
        button->setName("shareIcon" + std::to_string(index));
        button->setIndex(index);
        button->setColor(colors.controlColor);
        group->insert(button);
        // Registers the icon so that releasing one of them disables the whole row.
        PopupSet::own(popup, button);
    }

    // Attached before opening, so the dimmer already listens when the popup starts to appear.
    popups_.closeOnDimmerTouch(popup);
    PopupSet::open(popup);
    return group;
}

}  // namespace wd

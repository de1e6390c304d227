/*
 * Builds a modal card from a user's record. The title and name texts are made first, because their
 * measured heights decide the box's height; the box, a row of five icon-and-figure columns and the
 * button follow. The group enters the popup set before it has content, and the handle from that
 * step ties the button, its callback and the final opening together, so adding comes first and
 * opening last. Positions are relative to the box's centre, with y growing downwards.
 */
#include "ui/AlertViewPlayerStats.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "match/UserRecord.h"
#include "platform/Keyboard.h"

namespace wd {

std::shared_ptr<platform::GroupObject> AlertViewPlayerStats::newViewForUser(const UserRecord& user,
                                                                            platform::ButtonCallback okCallback) {
    const Defaults& d = ui_.ui.defaults;
    const Colors& colors = ui_.ui.colors;
    platform::Display& display = ui_.ui.display;
    const double sm = d.scaleMultiplier;
    const double b = d.alertBorderWidth;
    const double B = d.alertButtonHeight;

    ui_.keyboard.setKeyboardFocus(nullptr);
    auto group = display.newGroup();
    group->setName("playerStats");
    const auto popup = popups_.add(group);

    // The text is created without a parent, so each caller must insert it into a group before
    // placing it there.
    auto text = [&](const std::string& s, const std::string& font, double size, double width) {
        platform::TextOptions o;
        o.text = s;
        o.font = font;
        o.fontSize = size;
        o.width = width;
        o.align = platform::TextAlign::Center;
        auto t = display.newText(o);
        t->setFillColor(colors.controlColor);
        return t;
    };
    const double textWidth = d.alertViewWidth - 2 * b;
    auto title = text(ui_.strings.localize("playerStats"), d.fonts.alertViewTitleFont,
                      d.alertViewTitleFontSize * sm, textWidth);
    title->setName("title");
    auto name = text(user.username.value_or(""), d.fonts.alertViewMessageFont, d.alertViewMessageFontSize * sm,
                     textWidth);
    name->setName("username");

    // Holds references into the defaults and the user record, which is fine while the array lives
    // only during this call; a button handler must not capture a Column.
    struct Column {
        const std::string& icon;
        const std::optional<std::int64_t>& count;
        const char* name;
    };
    const std::array<Column, 5> columns{{{d.iconWonImagePath, user.wins, "wins"},
                                         {d.iconDrawnImagePath, user.draws, "draws"},
                                         {d.iconLostImagePath, user.losses, "losses"},
                                         {d.iconResignedImagePath, user.resigns, "resigns"},
                                         {d.iconDeclinedImagePath, user.autoResigns, "autoResigns"}}};
    // Five columns and four gaps: 5 * 92 + 4 * 20 = 540. The row's height R is 85 + 10 + 40 = 135.
    const double rowWidth = columns.size() * iconWidth + (columns.size() - 1) * iconSpacing;
    const double R = iconHeight + figureGap + figureHeight;
    const double T = title->height();
    const double U = name->height();
    // The box follows the row's width, while the texts above take theirs from alertViewWidth, so a
    // change to the columns widens the box but not the texts.
    const double width = rowWidth + 4 * b;
    const double H = T + U + R + B + 2 * b;

    ModalPresentation::newBox(ui_, *group, width, H);
    // Centres are stacked from the top edge, b below it. The name touches the title, and the row's
    // top lies U / 2 below the name's bottom.
    const double titleY = -H / 2 + T / 2 + b;
    const double nameY = titleY + T / 2 + U / 2;
    const double rowY = nameY + U + R / 2;
    group->insert(title);
    title->setPosition(0, titleY);
    group->insert(name);
    name->setPosition(0, nameY);

    auto row = display.newGroup(group.get());
    row->setName("statsRow");
    row->setPosition(0, rowY);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        // Centres the columns on x = 0: the first is at -270 + 46 = -224 and the others follow in
        // steps of 112, so the third is at 0.
        const double x = -rowWidth / 2 + iconWidth / 2 + static_cast<double>(i) * (iconWidth + iconSpacing);
        auto icon = display.newImageRect(row.get(), c.icon, iconWidth, iconHeight);
        icon->setName(std::string(c.name) + "Icon");
        icon->setFillColor(colors.controlColor);
        icon->setPosition(x, -R / 2 + iconHeight / 2);
        // With R = 135 the icon's centre is at -25 and the figure's at 47.5, which puts the figure
        // box's bottom edge exactly on the row's, at 67.5.
        const double figureY = -R / 2 + iconHeight + figureGap + figureHeight / 2;
        auto figureBox = display.newRoundedRect(row.get(), x, figureY, iconWidth, figureHeight, figureCornerRadius);
        figureBox->setName(std::string(c.name) + "Box");
        figureBox->setFillColor(colors.toolBarColor);
        figureBox->setStrokeColor(colors.controlColor);
        figureBox->setStrokeWidth(d.alertStrokeWidth);
        // A count that the record lacks is shown as 0.
        const double count = static_cast<double>(c.count.value_or(0));
        auto figure = text(HelperMethods::convertNumberToAbreviatedThousandsIfOver99999(count),
                           d.fonts.alertViewMessageFont, d.statsFigureFontSize, 0);
        figure->setName(c.name);
        // A long figure ("1234.6k") is shrunk to stay inside its box, still on one line.
        const double room = iconWidth - 2 * figureInset;
        // The room is 92 - 2 * 6 = 80, so a figure 100 wide is scaled by 0.8; one that fits keeps
        // its scale.
        if (figure->textWidth() > room) figure->setScale(room / figure->textWidth());
        row->insert(figure);
        figure->setPosition(x, figureY);
    }

    const auto buttons = ModalPresentation::dialogButtonRow(d, width, 1);
    // okCallback is moved into the handler and is empty in this function from here on.
    auto ok = ModalPresentation::newDialogButton(
        ui_, *group, ui_.strings.localize("OK"), buttons.width, buttons.centres.front(), H / 2,
        [this, popup, okCallback = std::move(okCallback)](const platform::ButtonEvent& e) {
            popups_.act(popup, [&] {
                if (okCallback) okCallback(e);
            });
        });
    ok->setName("okButton");
    PopupSet::own(popup, ok);
    PopupSet::open(popup);
    return group;
}

}  // namespace wd

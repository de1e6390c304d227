// Drawing the match list's rows: a section's title, or a match with its players in turn
// order (icon, crown, ring, name, total), the time left to move and the hidden delete button.
#include <algorithm>

#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "match/GameManager.h"
#include "match/GameNumberRules.h"
#include "match/User.h"
#include "platform/Display.h"
#include "screens/MatchListScene.h"
#include "ui/UiContext.h"

namespace wd {

namespace {
// Crown, ring and icon scale together. For an icon of 100 the crown is 68 wide and 68 / 1.862,
// about 36.5, high, and the ring is 113 across.
constexpr double crownWidthOfIcon = 0.68;
constexpr double crownAspect = 1.86206897;
constexpr double ringOfIcon = 1.13;
constexpr double nameMargin = 20;  // a name stays narrower than the ring plus this
constexpr double scoreBelowCentre = 30;
}  // namespace

void MatchListScene::renderRow(const platform::RowRenderEvent& e) {
    const UIServices& ui = s_.ui.ui;
    const Defaults& d = ui.defaults;
    const Colors& colors = ui.colors;
    // Title rows are dealt with inside contentRowParams; a null result means there is no match to
    // draw here.
    const auto* params =
        contentRowParams<RowParams>(ui, e, d.matchListCategoryTitleFontSize, d.matchListTableViewLeftMargin);
    if (!params) return;
    e.row.setName("match:" + params->objectId);
    // Creates the entry, or reuses it when the same row is drawn again, in which case the new
    // background and button replace the old. The reference stays valid below, because a std::map
    // does not move its entries.
    DrawnRow& drawn = drawn_[params->objectId];
    const double top = d.matchListTableViewTopMargin;
    // The background is shorter than the row by both margins, which leaves the gap between
    // neighbouring rows. The delete button takes the same top and height to line up with it.
    const double bgHeight = e.height - top - d.matchListTableViewBottomMargin;
    drawn.background = drawRowBackground(ui, e.row, d.matchListTableViewLeftMargin, e.width, e.height, bgHeight,
                                         d.matchListTableViewCellBackgroundCornerRadii);

    auto arrow = ui.display.newImageRect(&e.row, d.cellAccessoryArrowImagePath, accessoryArrowSize, accessoryArrowSize);
    arrow->setName("accessoryArrow");
    HelperMethods::setFillColorForObjectWithColor(arrow.get(), colors.controlColor);
    // Puts the arrow's right edge 5 from the row's right edge: its centre is at the width less 45.
    arrow->setPosition(e.width - 5 - accessoryArrowSize / 2, e.height / 2);

    // A match that has left the list since the rebuild still gets its background, arrow and delete
    // button, but no players and no time.
    const auto it = s_.gameManager.listOfMatches.find(params->objectId);
    if (it != s_.gameManager.listOfMatches.end()) {
        const MatchState& match = it->second;
        auto players = ui.display.newGroup(&e.row);
        players->setName("players");
        const double playersRight = drawPlayers(*players, match, e.height);
        if (match.matchType == turnBasedPlay && !match.matchOver)
            drawTimeLeft(e.row, match, e.width, e.height, playersRight);
    }
    // The button carries the match id and the row's index.
    drawn.deleteButton = drawRowDeleteButton(ui, e.row, text("DELETE"), e.width, top, bgHeight);
    // The listener outlives this event, so it keeps copies of the id and the index and looks the
    // drawn row up again when touched.
    const std::string id = params->objectId;
    const int index = e.index;
    drawn.deleteButton.group->addTouchListener([this, id, index](const platform::TouchEvent& t) {
        const auto it = drawn_.find(id);
        if (it != drawn_.end() && it->second.deleteButton.touched(s_.ui.ui, t)) confirmDelete(id, index);
        // Reports the touch as handled even when it did not complete a press of the button.
        return true;
    });
}

double MatchListScene::drawPlayers(platform::GroupObject& group, const MatchState& match, double rowHeight) {
    const UIServices& ui = s_.ui.ui;
    const Defaults& d = ui.defaults;
    const Colors& colors = ui.colors;
    const auto username = loggedInUsername();
    const auto gameIt = match.games.find(currentGameNo(match, username));
    // Without a current game nobody is drawn; the value returned is then the group's left edge, so
    // the time text may use the whole width.
    if (gameIt == match.games.end()) return 2 * d.matchListTableViewLeftMargin;
    const MatchGame& game = gameIt->second;
    const bool over = match.matchOver;
    // Totals over the match's games, not the score of the current game.
    const auto totals = MatchState::totalScoresForMatch(match);
    const double icon = d.matchListPlayerIconSize;
    const double ring = icon * ringOfIcon;
    const double pitch = icon + d.matchListSpacingBetweenPlayerIcons;
    // Positions are icon centres, so the first icon's left edge falls on the group's 0.
    double x = icon / 2;
    int seats = 0;
    for (const std::string& color : d.playerOrder(game.firstTurnPlayer)) {
        const MatchPlayer* seat = match.player(color);
        // A colour nobody plays is skipped before x advances, so it leaves no gap between the
        // icons.
        if (!seat) continue;
        auto iconImage = ui.display.newImageRect(&group, d.playerIconImagePath, icon, icon);
        iconImage->setName("playerIcon:" + color);
        s_.helperMethods.setFillColorForObjectForPlayerColor(iconImage.get(), color);
        iconImage->setPosition(x, 0);
        const std::string name = seat->username.value_or("");
        // Winners are matched by username, so several players can wear a crown after a tie.
        if (over && std::find(match.winners.begin(), match.winners.end(), name) != match.winners.end()) {
            const double w = icon * crownWidthOfIcon;
            auto crown = ui.display.newImageRect(&group, d.crownImagePath, w, w / crownAspect);
            crown->setName("crown:" + color);
            // Centred on the icon's top edge, so half the crown rises above it. The vertical
            // centring below counts on this.
            crown->setPosition(x, -icon / 2);
        }
        // The ring marks whose turn it is, so it is left out once the game or the whole match is
        // over.
        if (color == game.currentPlayerColor && !game.gameOver && !over) {
            auto stroke = ui.display.newImageRect(&group, d.playerIconStrokeImagePath, ring, ring);
            stroke->setName("ring:" + color);
            HelperMethods::setFillColorForObjectWithColor(stroke.get(), colors.controlColor);
            stroke->setPosition(x, 0);
        }
        platform::TextOptions o;
        o.parent = &group;
        o.font = d.fonts.titles;
        o.fontSize = d.matchListPlayerIconFontSize;
        platform::Display& display = ui.display;
        // Measures a text by creating it without a parent, in the label's own font and size. The
        // options are captured by reference and copied for each measurement, so font and size have
        // to be set before the call.
        const auto widthOf = [&display, &o](const std::string& t) {
            platform::TextOptions m = o;
            m.parent = nullptr;
            m.text = t;
            return display.newText(m)->textWidth();
        };
        // For an icon of 100 the limit is 113 + 20 = 133.
        o.text = nameCutToWidth(name, ring + nameMargin, widthOf);
        auto label = ui.display.newText(o);
        label->setName("playerName:" + color);
        label->setFillColor(colors.controlColor);
        // Anchored at its top centre, the name hangs from the ring's bottom edge, where the ring
        // would be even if it is not drawn.
        label->setAnchor(0.5, 0);
        label->setPosition(x, ring / 2);
        platform::TextOptions s;
        s.parent = &group;
        // A colour without an entry in the totals shows 0.
        s.text = std::to_string(totals.count(color) ? totals.at(color) : 0);
        s.font = d.fonts.gameScoreLabels;
        s.fontSize = d.matchListIconScoreFontSize;
        auto score = ui.display.newText(s);
        score->setName("playerScore:" + color);
        s_.helperMethods.setTextColorForLabelForPlayerColor(score.get(), color);
        score->setPosition(x, scoreBelowCentre);
        x += pitch;
        ++seats;
    }
    // Left edge at twice the margin; the span from the crown's top to the names' bottom
    // vertically centred in the row.
    const double top = -icon / 2 - icon * crownWidthOfIcon / crownAspect / 2;
    // The crown's room is counted even when nobody wears one, so finished and running matches line
    // up. With an icon of 100 and a font size of 20, top is about -68.3 and bottom 56.5 + 24 =
    // 80.5, which moves the group up by about 6.
    const double bottom = ring / 2 + d.matchListPlayerIconFontSize * 1.2;
    group.setPosition(2 * d.matchListTableViewLeftMargin, rowHeight / 2 - (top + bottom) / 2);
    // The right edge is that of the last player's ring, drawn or not. Two seats with icon 100,
    // spacing 20 and margin 10 give 20 + 120 + 50 + 56.5 = 246.5.
    return seats == 0 ? 2 * d.matchListTableViewLeftMargin
                      : 2 * d.matchListTableViewLeftMargin + (seats - 1) * pitch + icon / 2 + ring / 2;
}

void MatchListScene::drawTimeLeft(platform::GroupObject& row, const MatchState& match, double rowWidth,
                                  double rowHeight, double playersRight) {
    const UIServices& ui = s_.ui.ui;
    const Defaults& d = ui.defaults;
    // The text ends where the accessory arrow's width begins, counted from the row's right edge.
    const double right = rowWidth - accessoryArrowSize;
    platform::TextOptions o;
    o.parent = &row;
    o.text = s_.gameManager.timeLeftToMoveForMatchState(match);
    o.font = d.fonts.titles;
    o.fontSize = d.matchListDaysLeftFontSize;
    o.align = platform::TextAlign::Right;
    auto label = ui.display.newText(o);
    // The text is first set at its natural width to see whether it reaches into the players. With
    // right at 560, a width of 200 and players up to 400, the overlap is -40 and the text is set
    // again 160 wide, exactly the gap.
    const double natural = label->textWidth();
    const double overlap = (right - natural) - playersRight;
    if (overlap < 0) {
        // The first label is already in the row and would show beneath its replacement.
        label->removeSelf();
        // At least 1, because the players may leave no room at all and the sum would then be zero
        // or negative.
        o.width = std::max(1.0, natural + overlap);
        label = ui.display.newText(o);
    }
    label->setName("timeLeft");
    label->setFillColor(ui.colors.controlColor);
    // Anchored at the right, so a narrowed text keeps its right edge and gives way on the players'
    // side.
    label->setAnchor(1, 0.5);
    label->setPosition(right, rowHeight / 2);
}

// Ignores a match that is not drawn, which the delayed end of the highlight in touchRow relies on.
void MatchListScene::paintRow(const std::string& objectId, bool pressed) {
    if (const auto it = drawn_.find(objectId); it != drawn_.end()) it->second.background.paint(s_.ui.ui, pressed);
}

}  // namespace wd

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
constexpr double squaredEndWidth = 20;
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
    const auto* params = std::any_cast<RowParams>(&e.params);
    if (!params) return;
    if (params->categoryTitle) {
        platform::TextOptions o;
        o.parent = &e.row;
        o.text = *params->categoryTitle;
        o.font = d.fonts.titles;
        o.fontSize = d.matchListCategoryTitleFontSize;
        o.align = platform::TextAlign::Left;
        auto title = ui.display.newText(o);
        title->setName("categoryTitle");
        title->setFillColor(colors.controlColor);
        title->setAnchor(0, 1);
        title->setPosition(d.matchListTableViewLeftMargin, e.height);
        return;
    }
    e.row.setName("match:" + params->objectId);
    DrawnRow& drawn = drawn_[params->objectId];
    const double left = d.matchListTableViewLeftMargin;
    const double top = d.matchListTableViewTopMargin;
    const double bgWidth = e.width - left;
    const double bgHeight = e.height - top - d.matchListTableViewBottomMargin;
    drawn.squaredEnd = ui.display.newRect(&e.row, e.width - squaredEndWidth / 2, e.height / 2, squaredEndWidth,
                                          bgHeight);
    drawn.background = ui.display.newRoundedRect(&e.row, left + bgWidth / 2, e.height / 2, bgWidth, bgHeight,
                                                 d.matchListTableViewCellBackgroundCornerRadii);
    drawn.background->setName("cellBackground");
    paintRow(params->objectId, false);

    auto arrow = ui.display.newImageRect(&e.row, d.cellAccessoryArrowImagePath, accessoryArrowSize, accessoryArrowSize);
    arrow->setName("accessoryArrow");
    HelperMethods::setFillColorForObjectWithColor(arrow.get(), colors.controlColor);
    arrow->setPosition(e.width - 5 - accessoryArrowSize / 2, e.height / 2);

    const auto it = s_.gameManager.listOfMatches.find(params->objectId);
    if (it != s_.gameManager.listOfMatches.end()) {
        const MatchState& match = it->second;
        auto players = ui.display.newGroup(&e.row);
        players->setName("players");
        const double playersRight = drawPlayers(*players, match, e.height);
        if (match.matchType == turnBasedPlay && !match.matchOver)
            drawTimeLeft(e.row, match, e.width, e.height, playersRight);
    }
    drawDeleteButton(e.row, drawn, *params, e.index, e.width, top, bgHeight);
}

double MatchListScene::drawPlayers(platform::GroupObject& group, const MatchState& match, double rowHeight) {
    const UIServices& ui = s_.ui.ui;
    const Defaults& d = ui.defaults;
    const Colors& colors = ui.colors;
    const auto username = loggedInUsername();
    const auto gameIt = match.games.find(currentGameNo(match, username));
    if (gameIt == match.games.end()) return 2 * d.matchListTableViewLeftMargin;
    const MatchGame& game = gameIt->second;
    const bool over = match.matchOver;
    const auto totals = MatchState::totalScoresForMatch(match);
    const double icon = d.matchListPlayerIconSize;
    const double ring = icon * ringOfIcon;
    const double pitch = icon + d.matchListSpacingBetweenPlayerIcons;
    double x = icon / 2;
    int seats = 0;
    for (const std::string& color : d.playerOrder(game.firstTurnPlayer)) {
        const MatchPlayer* seat = match.player(color);
        if (!seat) continue;
        auto iconImage = ui.display.newImageRect(&group, d.playerIconImagePath, icon, icon);
        iconImage->setName("playerIcon:" + color);
        s_.helperMethods.setFillColorForObjectForPlayerColor(iconImage.get(), color);
        iconImage->setPosition(x, 0);
        const std::string name = seat->username.value_or("");
        if (over && std::find(match.winners.begin(), match.winners.end(), name) != match.winners.end()) {
            const double w = icon * crownWidthOfIcon;
            auto crown = ui.display.newImageRect(&group, d.crownImagePath, w, w / crownAspect);
            crown->setName("crown:" + color);
            crown->setPosition(x, -icon / 2);
        }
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
        const auto widthOf = [&display, &o](const std::string& t) {
            platform::TextOptions m = o;
            m.parent = nullptr;
            m.text = t;
            return display.newText(m)->textWidth();
        };
        o.text = nameCutToWidth(name, ring + nameMargin, widthOf);
        auto label = ui.display.newText(o);
        label->setName("playerName:" + color);
        label->setFillColor(colors.controlColor);
        label->setAnchor(0.5, 0);
        label->setPosition(x, ring / 2);
        platform::TextOptions s;
        s.parent = &group;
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
    const double bottom = ring / 2 + d.matchListPlayerIconFontSize * 1.2;
    group.setPosition(2 * d.matchListTableViewLeftMargin, rowHeight / 2 - (top + bottom) / 2);
    return seats == 0 ? 2 * d.matchListTableViewLeftMargin
                      : 2 * d.matchListTableViewLeftMargin + (seats - 1) * pitch + icon / 2 + ring / 2;
}

void MatchListScene::drawTimeLeft(platform::GroupObject& row, const MatchState& match, double rowWidth,
                                  double rowHeight, double playersRight) {
    const UIServices& ui = s_.ui.ui;
    const Defaults& d = ui.defaults;
    const double right = rowWidth - accessoryArrowSize;
    platform::TextOptions o;
    o.parent = &row;
    o.text = s_.gameManager.timeLeftToMoveForMatchState(match);
    o.font = d.fonts.titles;
    o.fontSize = d.matchListDaysLeftFontSize;
    o.align = platform::TextAlign::Right;
    auto label = ui.display.newText(o);
    const double natural = label->textWidth();
    const double overlap = (right - natural) - playersRight;
    if (overlap < 0) {
        label->removeSelf();
        o.width = std::max(1.0, natural + overlap);
        label = ui.display.newText(o);
    }
    label->setName("timeLeft");
    label->setFillColor(ui.colors.controlColor);
    label->setAnchor(1, 0.5);
    label->setPosition(right, rowHeight / 2);
}

void MatchListScene::drawDeleteButton(platform::GroupObject& row, DrawnRow& drawn, const RowParams& params,
                                      int index, double rowWidth, double top, double height) {
    const UIServices& ui = s_.ui.ui;
    const Defaults& d = ui.defaults;
    drawn.deleteButton = ui.display.newGroup(&row);
    drawn.deleteButton->setName("deleteButton");
    drawn.deleteSquare = ui.display.newRect(drawn.deleteButton.get(), height / 2, height / 2, height, height);
    drawn.deleteSquare->setFillColor(ui.colors.tableViewCellDeleteButtonColor);
    platform::TextOptions o;
    o.parent = drawn.deleteButton.get();
    o.text = text("DELETE");
    o.font = d.fonts.buttonTitles;
    o.fontSize = d.tableViewDeleteButtonFontSize;
    o.x = height / 2;
    o.y = height / 2;
    auto label = ui.display.newText(o);
    label->setFillColor(platform::Color{1, 1, 1, 1});
    if (label->textWidth() > height - 10) label->setXScale((height - 10) / label->textWidth());
    label->setYScale(label->xScale());
    drawn.deleteButton->setPosition(rowWidth, top);
    drawn.deleteButton->setIsVisible(false);
    const std::string id = params.objectId;
    drawn.deleteButton->addTouchListener(
        [this, id, index](const platform::TouchEvent& e) { return deleteButtonTouched(id, index, e); });
}

void MatchListScene::paintRow(const std::string& objectId, bool pressed) {
    const auto it = drawn_.find(objectId);
    if (it == drawn_.end()) return;
    const Colors& colors = s_.ui.ui.colors;
    const Color& c = pressed ? colors.toolBarShadeLighterColor : colors.toolBarColor;
    if (it->second.background) it->second.background->setFillColor(c);
    if (it->second.squaredEnd) it->second.squaredEnd->setFillColor(c);
}

}  // namespace wd

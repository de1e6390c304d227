/*
 * Shows a popup with a match's players, their totals, the scores of each game and the match
 * settings. show refuses a request it cannot serve, announces the popup, and has layout copy what
 * the rows need from the match into a Showing. The table's row callback draws from that copy, so
 * it does not go back to the match. A button press runs its callback, announces the hiding and
 * closes the modal. current_ holds the Showing until the modal has closed; until then further
 * requests are refused, not queued.
 */
#include "ui/AlertViewMatchStats.h"

#include <algorithm>
#include <cmath>

#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "match/GameNumberRules.h"
#include "platform/EventBus.h"
#include "platform/Keyboard.h"
#include "platform/Stage.h"

namespace wd {

namespace {

// Returns a pointer into the given Colors, so it is valid only as long as they are. The match is
// exact and case-sensitive; for another name the result is null and callers leave the object's
// colour as it was.
const Color* playerFill(const Colors& c, const std::string& color) {
    if (color == "Blue") return &c.blueColor;
    if (color == "Green") return &c.greenColor;
    if (color == "Red") return &c.redColor;
    if (color == "Yellow") return &c.yellowColor;
    return nullptr;
}

// Knows the same four names as playerFill. A colour added to one must be added to the other, or
// its scores keep the general text colour.
const Color* playerText(const Colors& c, const std::string& color) {
    if (color == "Blue") return &c.blueColorTextColor;
    if (color == "Green") return &c.greenColorTextColor;
    if (color == "Red") return &c.redColorTextColor;
    if (color == "Yellow") return &c.yellowColorTextColor;
    return nullptr;
}

// Drops the last UTF-8 character of a text.
void dropLastCharacter(std::string& s) {
    // Without this check size() - 1 would wrap round to a huge index.
    if (s.empty()) return;
    // Steps back over continuation bytes (binary 10xxxxxx) to the character's first byte. For
    // "né", bytes 6E C3 A9, it starts at A9, stops at C3 and erases from there, leaving "n" and no
    // half character.
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.erase(i);
}

}  // namespace

// What the popup needs after layout has returned: rows are drawn through a callback, and by then
// the request and the match are no longer at hand.
struct AlertViewMatchStats::Showing {
    std::unique_ptr<ModalPresentation> modal;
    std::weak_ptr<platform::GroupObject> group;
    std::vector<std::string> colors;       // seated, in turn order
    // Each seated colour gets one entry per game, so the table's row index i reads the score of
    // game i + 1.
    std::map<std::string, std::vector<int>> scores;  // colour -> game 1..G
    int games = 0;
    bool online = false;
    int maxDays = 0;
    int maxGuesses = 0;
    double width = 0;
    bool acted = false;
};

AlertViewMatchStats::~AlertViewMatchStats() = default;

// The configured width is a minimum that grows with the number of players. With a border of 6,
// icons of 100 and a configured 300, two players need 12 + 12 - 1 + 200 = 223 and get 300, while
// four need 12 + 24 - 1 + 400 = 435 and get that.
double AlertViewMatchStats::boxWidth(const Defaults& d, int seated) {
    const double bw = d.gameStatsBorderWidth;
    return std::max(d.gameStatsWidth, 2 * bw + seated * bw - 1 + seated * d.gameStatsIconWidth);
}

// Adds up the parts and caps the sum to the screen. Title 40, message 30, player row 120, three
// games of 80, button 60 and border 6 want 40 + 30 + 120 + 240 + 60 + 2 = 492. On a screen 480
// high with margins of 20 the box gets 440, and layout takes the loss out of the list. The
// settings rows are not part of the sum.
double AlertViewMatchStats::boxHeight(const Defaults& d, double titleHeight, double messageHeight,
                                      double playerRowHeight, int games, double contentHeight) {
    const double wanted = std::floor(titleHeight + messageHeight + playerRowHeight + games * d.gameStatsCellHeight +
                                     d.alertButtonHeight + d.gameStatsBorderWidth / 3);
    return std::min(contentHeight - 2 * d.alertViewsMarginToScreenTop, wanted);
}

// Takes the order that belongs to the game's first player, or to Blue when there is no such game,
// and keeps the colours that have a player. If the order is Green, Red, Yellow, Blue and only Blue
// and Red are seated, the result is Red, Blue.
std::vector<std::string> AlertViewMatchStats::seatedColorsInTurnOrder(const Defaults& d, const MatchState& match,
                                                                      int gameNo) {
    const MatchGame* game = match.game(gameNo);
    std::vector<std::string> seated;
    for (const auto& color : d.playerOrder(game ? game->firstTurnPlayer : std::string("Blue")))
        if (match.player(color)) seated.push_back(color);
    return seated;
}

std::shared_ptr<platform::GroupObject> AlertViewMatchStats::currentAlertView() const {
    return current_ ? current_->group.lock() : nullptr;
}

// Texts start in the general control colour; the score labels are recoloured by their callers
// afterwards.
std::shared_ptr<platform::TextObject> AlertViewMatchStats::newText(const std::string& text, const std::string& font,
                                                                   double size, double width,
                                                                   platform::TextAlign align) const {
    platform::TextOptions o;
    o.text = text;
    o.font = font;
    o.fontSize = size;
    o.width = width;
    o.align = align;
    auto t = ui_.ui.display.newText(o);
    t->setFillColor(ui_.ui.colors.controlColor);
    return t;
}

// Measures a real label and shortens the name one character at a time until it is narrower than
// the width; a name exactly as wide is shortened too. The loop also ends when no character is
// left, so the result can be a bare "...". The font and size must match those of the name label in
// layout, or the measurement means nothing.
std::string AlertViewMatchStats::fitName(const std::string& name, double width) const {
    const Defaults& d = ui_.ui.defaults;
    auto label = newText(name, d.fonts.titles, d.matchListPlayerIconFontSize, 0, platform::TextAlign::Center);
    std::string kept = name;
    while (label->width() >= width && !kept.empty()) {
        dropLastCharacter(kept);
        label->setText(kept + "...");
    }
    return label->text();
}

std::shared_ptr<platform::GroupObject> AlertViewMatchStats::show(Request request, const MatchState* match) {
    // A popup that is still closing counts as open, because current_ is reset only when the modal
    // is done.
    if (!match || current_) return nullptr;
    const int gameNo = currentGameNoInt(*match, request.loggedInUsername);
    // Checked before the keyboard and the event are touched, so a refused request has no side
    // effects. It also means layout has at least one player to work with.
    if (seatedColorsInTurnOrder(ui_.ui.defaults, *match, gameNo).empty()) return nullptr;

    ui_.keyboard.setKeyboardFocus(nullptr);
    ui_.events.dispatchEvent(platform::Event(alertViewWillShow));
    auto group = ui_.ui.display.newGroup();
    group->setName("matchStats");
    auto showing = std::make_shared<Showing>();
    showing->group = group;
    showing->modal = std::make_unique<ModalPresentation>(ui_, group);
    // Must be set before layout, which takes the weak pointers for the row callback and the
    // buttons from current_. Set later, they would be empty and rows and buttons would do nothing.
    current_ = showing;
    layout(*showing, *group, request, *match);
    showing->modal->open();
    return group;
}

void AlertViewMatchStats::layout(Showing& showing, platform::GroupObject& group, const Request& request,
                                 const MatchState& match) {
    const Defaults& d = ui_.ui.defaults;
    const Colors& colors = ui_.ui.colors;
    platform::Display& display = ui_.ui.display;
    const double sm = d.scaleMultiplier;
    const double bw = d.gameStatsBorderWidth;
    const double iconW = d.gameStatsIconWidth;
    const double step = iconW + d.gameStatsIconSpacing;
    const int gameNo = currentGameNoInt(match, request.loggedInUsername);

    // The colours fix the column order for both the player row and the game rows, so totals and
    // scores stand under the right player.
    showing.colors = seatedColorsInTurnOrder(d, match, gameNo);
    showing.games = match.numberOfGames();
    showing.online = match.matchType == turnBasedPlay;
    showing.maxDays = match.maxDays;
    showing.maxGuesses = match.maxGuesses;
    for (const auto& color : showing.colors)
        for (int k = 1; k <= showing.games; ++k) {
            const MatchGame* game = match.game(k);
            // A game that is not found still adds a 0, which keeps the list as long as the number
            // of games and the row index valid.
            showing.scores[color].push_back(game ? game->scoreOf(color) : 0);
        }
    const int n = static_cast<int>(showing.colors.size());
    const double W = boxWidth(d, n);
    showing.width = W;

    const double textWidth = W - 2 * d.alertBorderWidth;
    const bool hasTitle = request.title && !request.title->empty();
    const bool hasMessage = request.message && !request.message->empty();
    auto title = newText(request.title.value_or(""), d.fonts.alertViewTitleFont, d.alertViewTitleFontSize * sm,
                         textWidth, platform::TextAlign::Center);
    title->setName("title");
    auto message = newText(request.message.value_or(""), d.fonts.alertViewMessageFont,
                           d.alertViewMessageFontSize * sm, textWidth, platform::TextAlign::Center);
    message->setName("message");
    // Without a title a border's width is kept in its place; a missing message takes no height at
    // all.
    const double T = hasTitle ? title->height() : bw;
    const double M = hasMessage ? message->height() : 0;

    // The player row: icons, crowns, totals and names; its top at 0.
    auto players = display.newGroup();
    players->setName("playerRow");
    const auto totals = MatchState::totalScoresForMatch(match);
    const double rowWidth = n * iconW + (n - 1) * d.gameStatsIconSpacing;
    double nameHeight = 0;
    for (int k = 0; k < n; ++k) {
        const std::string& color = showing.colors[static_cast<std::size_t>(k)];
        const MatchPlayer* seat = match.player(color);
        const std::string username = seat && seat->username ? *seat->username : std::string();
        // Centres the icons as a group around 0. Two icons of 100 with a spacing of 10 make a row
        // of 210, so x is -105 + 50 = -55 and then 55.
        const double x = -rowWidth / 2 + iconW / 2 + k * step;
        auto icon = display.newImageRect(players.get(), d.playerIconImagePath, iconW, iconW);
        icon->setName(color + "Icon");
        icon->setPosition(x, iconW / 2);
        if (const Color* c = playerFill(colors, color)) icon->setFillColor(*c);

        const double crownW = crownWidthRatio * iconW;
        auto crown = display.newImageRect(players.get(), d.crownImagePath, crownW, crownW / crownAspect);
        crown->setName(color + "Crown");
        // Centred on the row's top edge, so the crown's upper half rises above the icon.
        crown->setPosition(x, 0);
        const bool won = match.matchOver &&
                         std::find(match.winners.begin(), match.winners.end(), username) != match.winners.end();
        // A seat without a user name is looked up as an empty text; the second test keeps it from
        // showing a crown even if the winners hold an empty entry.
        crown->setIsVisible(won && !username.empty());

        const auto total = totals.find(color);
        auto score = newText(std::to_string(total == totals.end() ? 0 : total->second), d.fonts.gameScoreLabels,
                             d.gameStatsIconScoreFontSize, 0, platform::TextAlign::Center);
        score->setName(color + "Total");
        if (const Color* c = playerText(colors, color)) score->setFillColor(*c);
        players->insert(score);
        score->setPosition(x, iconW / 2 + totalBelowIconCentre);

        auto name = newText(fitName(username, iconW), d.fonts.titles, d.matchListPlayerIconFontSize, 0,
                            platform::TextAlign::Center);
        name->setName(color + "Name");
        // The tallest name sets the height of the whole row, so the list starts below all of them.
        nameHeight = std::max(nameHeight, name->height());
        players->insert(name);
        name->setPosition(x, iconW + name->height() / 2);
    }
    const double playerRowHeight = iconW + nameHeight;

    const double H = boxHeight(d, T, M, playerRowHeight, showing.games, ui_.ui.stage.height());
    ModalPresentation::newBox(ui_, group, W, H);
    // The box is centred on the group's origin. From its top edge the title, message, player row
    // and list are stacked downwards, each placed from the heights of those above it.
    const double top = -H / 2;
    group.insert(title);
    title->setPosition(0, top + bw + T / 2);
    group.insert(message);
    message->setPosition(0, top + bw + T + M / 2);
    message->setIsVisible(hasMessage);
    const double rowTop = top + bw + T + M + bw;
    group.insert(players);
    players->setPosition(0, rowTop);
    const double listTop = rowTop + playerRowHeight;
    // The buttons are centred on the bottom edge, so their upper half reaches into the box and the
    // list must end above it. With H = 400 and buttons 60 high it ends at 200 - 30 = 170.
    const double listBottom = H / 2 - d.alertButtonHeight / 2;

    // The scores and the settings, between two bands that fade into the box.
    platform::TableViewOptions o;
    o.width = W;
    // In a capped box the upper parts may use up the space; a list from 180 to 170 would have
    // height -10 and gets 0.
    o.height = std::max(0.0, listBottom - listTop);
    o.hideBackground = true;
    o.listener = [](const platform::ScrollEvent&) {};
    o.onRowTouch = [](const platform::RowTouchEvent&) {};
    std::weak_ptr<Showing> weak = current_;
    o.onRowRender = [this, weak](const platform::RowRenderEvent& e) {
        const auto s = weak.lock();
        if (!s) return;
        // Row indexes start at 0. With three games, rows 0 to 2 show games 1 to 3 and a later row
        // shows the settings.
        if (e.index < s->games)
            drawGameRow(e, *s);
        else
            drawSettingsRow(e, *s);
    };
    auto table = platform::TableView::create({ui_.ui.stage, ui_.ui.timers, ui_.clock}, o);
    table->setName("scoresList");
    // Anchored at its top left corner, so the position is that corner and not the centre.
    table->setAnchor(0, 0);
    table->setPosition(-W / 2, listTop);
    group.insert(table);
    const int rows = showing.games + static_cast<int>(d.gameStatsAdditionalStats);
    for (int k = 0; k < rows; ++k) {
        platform::RowOptions row;
        row.rowHeight = d.gameStatsCellHeight;
        row.rowColor = platform::RowColor{{1, 1, 1, 0}, {1, 1, 1, 0.3}};
        table->insertRow(row);
    }

    // Both ends of the gradient share one colour and differ only in alpha, so the bands fade
    // without a change of hue. The alpha of toolBarColor itself plays no part.
    Color opaque = colors.toolBarColor;
    opaque.a = 1;
    Color clear = opaque;
    clear.a = 0;
    const double gh = d.gameStatsGradientHeight;
    // The centre lies half a band below the list's top, so the band covers the list's first
    // stretch and nothing above it; the bottom band mirrors this.
    auto topBand = display.newRect(&group, 0, listTop + gh / 2, W, gh);
    topBand->setName("topBand");
    topBand->setFillColor(platform::Paint::verticalGradient(opaque, clear));
    auto bottomBand = display.newRect(&group, 0, listBottom - gh / 2, W, gh);
    bottomBand->setName("bottomBand");
    bottomBand->setFillColor(platform::Paint::verticalGradient(clear, opaque));

    // One or two buttons centred on the bottom edge, with the popup's own margins.
    const int count = (request.leftTitle ? 1 : 0) + (request.rightTitle ? 1 : 0);
    if (count == 0) return;
    ModalPresentation::ButtonRow buttons;
    if (count == 2) {
        buttons.width = W / 2 - 2 * bw;
        // The centres are one button width plus the spacing apart. With W = 400, a border of 10
        // and a spacing of 20, each button is 400 / 2 - 20 = 180 wide and the centres are -100 and
        // 100, which leaves a gap of 20.
        const double half = (buttons.width + d.alertViewSpacingButtonSpacing) / 2;
        buttons.centres = {-half, half};
    } else {
        buttons.width = W - 2 * bw;
        buttons.centres = {0};
    }
    // Gives out the centres in the order the buttons are added, so left must come before right. A
    // single button takes the middle, whichever title was given.
    std::size_t slot = 0;
    auto addButton = [&](const std::string& label, platform::ButtonCallback callback, const char* name) {
        std::weak_ptr<Showing> self = current_;
        auto button = ModalPresentation::newDialogButton(
            ui_, group, label, buttons.width, buttons.centres[slot++], H / 2,
            [this, self, callback = std::move(callback)](const platform::ButtonEvent& e) {
                if (auto s = self.lock()) press(s, callback, e);
            });
        button->setName(name);
    };
    if (request.leftTitle) addButton(*request.leftTitle, request.leftCallback, "leftButton");
    if (request.rightTitle) addButton(*request.rightTitle, request.rightCallback, "rightButton");
}

void AlertViewMatchStats::drawGameRow(const platform::RowRenderEvent& e, const Showing& s) {
    const Defaults& d = ui_.ui.defaults;
    const Colors& colors = ui_.ui.colors;
    platform::Display& display = ui_.ui.display;
    const double iconW = d.gameStatsIconWidth;
    const double step = iconW + d.gameStatsIconSpacing;
    const int n = static_cast<int>(s.colors.size());
    const double groupWidth = n * iconW + (n - 1) * d.gameStatsIconSpacing;
    // Centres the columns the way the player row does, so they line up when the row is as wide as
    // the box. With a width of 400 and a group of 210, left is 95 and the first column's centre
    // 145, which is -55 from the box's middle, right under the first icon.
    const double left = (e.width - groupWidth) / 2;

    auto title = newText(formatText(ui_.strings.localize("Game %s scores"), {std::to_string(e.index + 1)}),
                         d.fonts.buttonTitles, rowTitleFontSize, 0, platform::TextAlign::Left);
    title->setName("gameTitle");
    title->setAnchor(0, 0);
    e.row.insert(title);
    title->setPosition(left, d.gameStatsCellMargin);

    // The score boxes hang from the row's bottom with one cell margin below them, while the title
    // is placed from the top.
    const double boxY = e.height - d.gameStatsCellMargin - scoreBoxHeight / 2;
    for (int k = 0; k < n; ++k) {
        const std::string& color = s.colors[static_cast<std::size_t>(k)];
        const double x = left + iconW / 2 + k * step;
        auto box = display.newRect(&e.row, x, boxY, iconW, scoreBoxHeight);
        box->setName(color + "ScoreBox");
        if (const Color* c = playerFill(colors, color)) box->setFillColor(*c);
        // at would throw for an unknown colour, but layout has filled an entry for each seated
        // colour whenever there is a game row to draw.
        const auto& scores = s.scores.at(color);
        auto score = newText(std::to_string(scores[static_cast<std::size_t>(e.index)]), d.fonts.gameScoreLabels,
                             d.gameStatsIconScoreFontSize, 0, platform::TextAlign::Center);
        score->setName(color + "Score");
        if (const Color* c = playerText(colors, color)) score->setFillColor(*c);
        e.row.insert(score);
        score->setPosition(x, boxY);
    }
    // Half the line's height is taken off, so the line ends flush with the row's bottom and stays
    // inside it.
    auto line = display.newRect(&e.row, e.width / 2, e.height - rowLineHeight / 2, e.width, rowLineHeight);
    line->setName("rowLine");
    line->setFillColor(colors.controlColor);
}

// Puts a title over one text of one or two lines, both starting at the same left edge.
void AlertViewMatchStats::drawSettingsRow(const platform::RowRenderEvent& e, const Showing& s) {
    const Defaults& d = ui_.ui.defaults;
    const double iconW = d.gameStatsIconWidth;
    const int n = static_cast<int>(s.colors.size());
    const double groupWidth = n * iconW + (n - 1) * d.gameStatsIconSpacing;
    const double textWidth = std::max(groupWidth, settingsTextMinWidth);

    std::string text;
    // Only a turn-based match has a limit of days, so only there does the text get this line and
    // its line break.
    if (s.online) text = formatText(ui_.strings.localize("Days Between Moves: %s"), {std::to_string(s.maxDays)}) + "\n";
    // The highest allowed number of guesses stands for no limit and is shown as a word.
    const std::string guesses =
        s.maxGuesses == d.maxGuesses ? ui_.strings.localize("infinite") : std::to_string(s.maxGuesses);
    text += formatText(ui_.strings.localize("Max Word Guesses: %s"), {guesses});

    auto title = newText(ui_.strings.localize("matchSettings"), d.fonts.titles, rowTitleFontSize, 0,
                         platform::TextAlign::Left);
    title->setName("settingsTitle");
    title->setAnchor(0, 0);
    auto body = newText(text, d.fonts.titles, settingsTextFontSize, textWidth, platform::TextAlign::Left);
    body->setName("settingsText");
    body->setAnchor(0, 0);
    // With exactly two games and more than one player the text block is centred; otherwise the
    // title is, and the text starts under it. In a row 400 wide, a text width of 300 gives 50 and
    // a title 120 wide gives 140.
    double left = 0;
    if (s.games == 2 && n > 1)
        left = (e.width - textWidth) / 2;
    else
        left = (e.width - title->width()) / 2;
    e.row.insert(title);
    title->setPosition(left, d.gameStatsCellMargin);
    e.row.insert(body);
    body->setPosition(left, d.gameStatsCellMargin + title->height() + settingsTextGap);
}

// Runs at most once for each popup. acted is set before the callback, so a second press, even one
// made during the callback, ends at the first check.
void AlertViewMatchStats::press(const std::shared_ptr<Showing>& showing, const platform::ButtonCallback& callback,
                                const platform::ButtonEvent& e) {
    if (showing->acted || showing != current_) return;
    showing->acted = true;
    if (callback) {
        const platform::ButtonCallback call = callback;  // the callback may end the popup's state
        // The popup is still current here, so a show call from inside the callback is refused.
        call(e);
    }
    // Checked again because the callback may have changed current_; the hiding is announced only
    // for a popup that is still the current one.
    if (showing != current_) return;
    ui_.events.dispatchEvent(platform::Event(alertViewWillHide));
    std::weak_ptr<Showing> weak = showing;
    showing->modal->close([this, weak] {
        // Resets current_ only if it still holds this popup, so a late report cannot drop another
        // one. From here on show accepts requests again.
        if (auto s = weak.lock(); s && s == current_) current_.reset();
    });
}

}  // namespace wd

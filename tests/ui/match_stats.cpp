// The match statistics popup under a scripted finger on the manual clock: its size for two
// to four players and many games, the players in the game's turn order with their totals,
// crowns only on a finished match, names cut to the icon, the settings row, one popup at a
// time and the show and hide events.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Defaults.h"
#include "core/TextFormat.h"
#include "match/MatchState.h"
#include "platform/EventBus.h"
#include "support/ModalHarness.h"
#include "ui/AlertViewMatchStats.h"

using wdtest::findNamed;
using wdtest::ModalHarness;

namespace {

// The length passed to wait() for the popup to finish opening or closing. Checks that need a
// settled popup add 50 or 100 on top, so they don't land on the last step of the animation.
constexpr int animation = 300;

// `stats` is built on the `ui` that the base class supplies, which exists by then because bases
// are constructed before members. A popup belongs to its harness, so a test that builds a new
// harness per case starts with none showing.
struct StatsHarness : ModalHarness {
    wd::AlertViewMatchStats stats{ui};
};

// A match of those colours (names "<colour> player"), one game per player, every game
// started by `first`.
wd::MatchState matchOf(const std::vector<std::string>& colors, const std::string& first = "Blue") {
    // The colour is both the map key and the player's `color`, while winners are listed by
    // username, so tests write "Blue player" there and "Blue" everywhere else.
    wd::MatchState m;
    for (const auto& c : colors) {
        wd::MatchPlayer p;
        p.username = c + " player";
        p.color = c;
        m.players[c] = p;
    }
    // Games are keyed by decimal text counted from 1, so three colours give games "1", "2" and
    // "3". Tests add scores through these keys; a player without one is expected to show 0.
    for (std::size_t k = 1; k <= colors.size(); ++k) {
        wd::MatchGame g;
        g.firstTurnPlayer = first;
        m.games[std::to_string(k)] = g;
    }
    return m;
}

// Null comes back for a null group, an unknown name or an object of another type, so EXPECT_FALSE
// on the result also proves that a part is absent. The pointer owns nothing and is good only while
// the popup keeps the object.
template <class T = platform::DisplayObject>
T* part(const std::shared_ptr<platform::GroupObject>& group, const std::string& name) {
    return group ? dynamic_cast<T*>(findNamed(*group, name)) : nullptr;
}

std::string textOf(const std::shared_ptr<platform::GroupObject>& g, const std::string& name) {
    auto t = part<platform::TextObject>(g, name);
    return t ? t->text() : "<none>";
}

// Leaves `leftTitle` unset, so the popup is asked for with the right button alone. The message is
// fixed and doesn't follow the number of games in the match.
wd::AlertViewMatchStats::Request okOnly(std::optional<std::string> title = "MATCH STATS") {
    wd::AlertViewMatchStats::Request r;
    r.title = std::move(title);
    r.message = "Currently playing game 1 of 2";
    r.rightTitle = "OK";
    return r;
}

}  // namespace

// Checks the width twice per case: exactly from the static calculation, then within half a unit on
// the drawn box, which must be the first child of the popup's group.
TEST(AlertViewMatchStats, BoxWidthFollowsTheSeatedPlayers) {
    StatsHarness h;
    const wd::Defaults& d = h.app->defaults();
    const std::vector<std::pair<std::vector<std::string>, double>> cases = {
        {{"Blue", "Red"}, 430}, {{"Blue", "Red", "Green"}, 494}, {{"Blue", "Red", "Green", "Yellow"}, 649}};
    for (const auto& [colors, width] : cases) {
        EXPECT_DOUBLE_EQ(wd::AlertViewMatchStats::boxWidth(d, static_cast<int>(colors.size())), width);
        const auto m = matchOf(colors);
        auto g = h.stats.show(okOnly(), &m);
        ASSERT_TRUE(g);
        h.wait(animation + 50);
        auto box = g->children().front();
        EXPECT_NEAR(box->contentBounds().width(), width, 0.5) << colors.size() << " players";
        // One harness serves all three cases and a second popup is refused while one is up, so
        // this one has to be closed completely before the next round.
        h.tap(part(g, "rightButton"));
        h.wait(animation + 100);
        EXPECT_FALSE(h.stats.currentAlertView());
    }
}

TEST(AlertViewMatchStats, BoxHeightIsTheSumCappedByTheContentHeight) {
    StatsHarness h;
    const wd::Defaults& d = h.app->defaults();
    // The first row adds up to 40.6 + 30.2 + 170.1 + 300 + 50 + 5 = 595.9, cut to 595 rather than
    // rounded. The last two rows share the sum 953: it fits under 1200 - 190 = 1010, but content
    // of 1000 caps it at 810.
    struct Case {
        double T, M, row;
        int games;
        double content, height;
    };
    // T + M + row + G x 150 + 50 + 15/3, whole part; at most content - 190.
    const std::vector<Case> cases = {{40.6, 30.2, 170.1, 2, 1200, 595},
                                     {15, 0, 170, 4, 1200, 840},
                                     {48, 80, 170, 4, 1200, 953},
                                     {48, 80, 170, 4, 1000, 810}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(wd::AlertViewMatchStats::boxHeight(d, c.T, c.M, c.row, c.games, c.content), c.height)
            << c.games << " games in " << c.content;
}

TEST(AlertViewMatchStats, PlayersStandInTheCurrentGamesTurnOrderWithTheirTotals) {
    StatsHarness h;
    // Red starts all three games, so the expected order is the same whichever of them counts as
    // current.
    auto m = matchOf({"Blue", "Red", "Yellow"}, "Red");
    // Blue scores in two games to prove that totals add up over games, 12 + 5 = 17. Red gets no
    // score at all and must still show "0".
    m.games["1"].scoreFor("Blue").score = 12;
    m.games["2"].scoreFor("Blue").score = 5;
    m.games["1"].scoreFor("Yellow").score = 30;
    auto g = h.stats.show(okOnly(), &m);
    ASSERT_TRUE(g);
    h.wait(animation + 50);
    // Red first, then Yellow, then Blue (Green has no seat).
    const double red = part(g, "RedIcon")->contentBounds().xMin;
    const double yellow = part(g, "YellowIcon")->contentBounds().xMin;
    const double blue = part(g, "BlueIcon")->contentBounds().xMin;
    EXPECT_LT(red, yellow);
    EXPECT_LT(yellow, blue);
    // Neighbouring icons stand 155 apart with three players. Yellow comes right after Red, so the
    // empty Green seat takes up no room.
    EXPECT_NEAR(yellow - red, 155, 0.5);
    EXPECT_FALSE(part(g, "GreenIcon"));
    EXPECT_EQ(textOf(g, "BlueTotal"), "17");
    EXPECT_EQ(textOf(g, "YellowTotal"), "30");
    EXPECT_EQ(textOf(g, "RedTotal"), "0");
    EXPECT_EQ(textOf(g, "title"), "MATCH STATS");
}

// Winners are matched by username. The first case names a winner while the match is still running,
// so the list alone must not bring out a crown. The crown objects are expected for all three
// players and are merely hidden, as isVisible() is called on them without a null check.
TEST(AlertViewMatchStats, CrownsOnlyTheWinnersOfAFinishedMatch) {
    struct Case {
        bool over;
        std::vector<std::string> winners;
        std::vector<bool> crowned;  // Blue, Red, Green
    };
    const std::vector<Case> cases = {{false, {"Blue player"}, {false, false, false}},
                                     {true, {"Blue player"}, {true, false, false}},
                                     {true, {"Red player", "Green player"}, {false, true, true}}};
    for (const auto& c : cases) {
        StatsHarness h;
        auto m = matchOf({"Blue", "Red", "Green"});
        m.matchOver = c.over;
        m.winners = c.winners;
        auto g = h.stats.show(okOnly(), &m);
        ASSERT_TRUE(g);
        const std::vector<std::string> colors = {"Blue", "Red", "Green"};
        for (std::size_t i = 0; i < colors.size(); ++i)
            EXPECT_EQ(part(g, colors[i] + "Crown")->isVisible(), c.crowned[i]) << colors[i] << " over " << c.over;
    }
}

TEST(AlertViewMatchStats, ALongNameEndsInDotsAndFitsTheIcon) {
    StatsHarness h;
    auto m = matchOf({"Blue", "Red"});
    m.players["Blue"].username = "Bartholomew-the-Magnificent";
    m.players["Red"].username = "Al";
    auto g = h.stats.show(okOnly(), &m);
    ASSERT_TRUE(g);
    const auto* longName = part<platform::TextObject>(g, "BlueName");
    ASSERT_TRUE(longName);
    EXPECT_TRUE(longName->text().ends_with("...")) << longName->text();
    // Without its three dots the shown text must be the beginning of the full name, so the cut may
    // only drop letters from the end.
    EXPECT_TRUE(std::string("Bartholomew-the-Magnificent").starts_with(longName->text().substr(0, longName->text().size() - 3)));
    EXPECT_LT(longName->width(), h.app->defaults().gameStatsIconWidth);
    EXPECT_EQ(textOf(g, "RedName"), "Al");
}

TEST(AlertViewMatchStats, SettingsRowShowsDaysOnlineAndInfiniteGuesses) {
    struct Case {
        std::string type;
        int maxGuesses;
        std::string text;
    };
    // Where the text holds %s, the localized word for "infinite" is filled in, so 999999 must not
    // appear as a number. `maxDays` is 2 in all three cases, but only the turn-based one may show
    // the days line.
    const std::vector<Case> cases = {{"passAndPlay", 999999, "Max Word Guesses: %s"},
                                     {"passAndPlay", 3, "Max Word Guesses: 3"},
                                     {"turnBasedPlay", 999999, "Days Between Moves: 2\nMax Word Guesses: %s"}};
    for (const auto& c : cases) {
        StatsHarness h;
        const std::string expected = wd::formatText(c.text, {h.localize("infinite")});
        auto m = matchOf({"Blue", "Red"});
        m.matchType = c.type;
        m.maxGuesses = c.maxGuesses;
        m.maxDays = 2;
        auto g = h.stats.show(okOnly(), &m);
        ASSERT_TRUE(g);
        auto* list = part<platform::TableView>(g, "scoresList");
        ASSERT_TRUE(list);
        // Two games make two rows, and the settings row comes last, at index 2.
        EXPECT_EQ(list->getNumRows(), 3);
        // Jumps there without animation; the wait then lets the table draw the row, since
        // getRowAtIndex() is expected to find it only once it is in view.
        list->scrollToIndex(2, platform::Millis{0});
        h.wait(100);
        auto* row = list->getRowAtIndex(2);
        ASSERT_TRUE(row) << "the settings row is drawn once it comes into view";
        auto* text = dynamic_cast<platform::TextObject*>(findNamed(*row, "settingsText"));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), expected);
        EXPECT_EQ(dynamic_cast<platform::TextObject*>(findNamed(*row, "settingsTitle"))->text(),
                  h.localize("matchSettings"));
    }
}

TEST(AlertViewMatchStats, GameRowsShowEachGamesScores) {
    StatsHarness h;
    auto m = matchOf({"Blue", "Red"});
    m.games["2"].scoreFor("Red").score = 44;
    auto g = h.stats.show(okOnly(), &m);
    ASSERT_TRUE(g);
    auto* list = part<platform::TableView>(g, "scoresList");
    // Row indexes start at 0 while game keys start at "1", so index 1 is game "2".
    auto* row = list->getRowAtIndex(1);
    ASSERT_TRUE(row);
    EXPECT_EQ(dynamic_cast<platform::TextObject*>(findNamed(*row, "gameTitle"))->text(),
              wd::formatText(h.localize("Game %s scores"), {"2"}));
    EXPECT_EQ(dynamic_cast<platform::TextObject*>(findNamed(*row, "RedScore"))->text(), "44");
    EXPECT_EQ(dynamic_cast<platform::TextObject*>(findNamed(*row, "BlueScore"))->text(), "0");
}

TEST(AlertViewMatchStats, OnePopupAtATimeAndItsEvents) {
    StatsHarness h;
    std::vector<std::string> log;
    // `name` is captured by value because the loop variable is gone when the events arrive; `log`
    // is shared by reference so that both listeners write into one ordered list.
    for (const char* name : {wd::AlertViewMatchStats::alertViewWillShow, wd::AlertViewMatchStats::alertViewWillHide})
        h.app->eventBus().addEventListener(name, [&log, name](const platform::Event&) { log.emplace_back(name); });
    const auto m = matchOf({"Blue", "Red"});
    const wd::MatchState empty;  // no seat
    // A missing match and a match without players are both turned down before the show event goes
    // out, which the empty log proves.
    EXPECT_FALSE(h.stats.show(okOnly(), nullptr));
    EXPECT_FALSE(h.stats.show(okOnly(), &empty));
    EXPECT_TRUE(log.empty());

    int pressed = 0;
    auto request = okOnly();
    request.leftTitle = "BACK";
    request.rightCallback = [&](const platform::ButtonEvent&) { ++pressed; };
    auto g = h.stats.show(std::move(request), &m);
    ASSERT_TRUE(g);
    h.wait(animation);
    EXPECT_FALSE(h.stats.show(okOnly("second"), &m)) << "dropped while showing";
    EXPECT_TRUE(part(g, "leftButton"));
    h.tap(part(g, "rightButton"));
    // The second tap hits the button while the popup is closing. It must not run the callback
    // again, so `pressed` stays at 1.
    h.tap(part(g, "rightButton"));
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(h.stats.currentAlertView()) << "still current while closing";
    EXPECT_FALSE(h.stats.show(okOnly("second"), &m)) << "dropped while closing";
    h.wait(animation + 100);
    EXPECT_FALSE(h.stats.currentAlertView());
    // One show and one hide event in total: the two requests dropped in between added nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"alertViewWillShow", "alertViewWillHide"}));
    // Once the closing animation is over the same object accepts a new request.
    EXPECT_TRUE(h.stats.show(okOnly("second"), &m));
}

TEST(AlertViewMatchStats, FourGamesScrollBetweenTheBands) {
    StatsHarness h;
    auto m = matchOf({"Blue", "Red", "Green", "Yellow"}, "Green");
    m.matchOver = true;
    m.winners = {"Green player"};
    m.games["1"].scoreFor("Green").score = 31;
    auto g = h.stats.show(okOnly("won match"), &m);
    ASSERT_TRUE(g);
    h.wait(animation + 50);
    auto* list = part<platform::TableView>(g, "scoresList");
    const auto top = part(g, "topBand")->contentBounds();
    const auto bottom = part(g, "bottomBand")->contentBounds();
    // The bands must sit flush with the list's upper and lower edges, within half a unit, so that
    // rows scroll out of sight behind them.
    EXPECT_NEAR(top.yMin, list->contentBounds().yMin, 0.5);
    EXPECT_NEAR(bottom.yMax, list->contentBounds().yMax, 0.5);
    // This is the same cap as in the height test, 1200 - 190 = 1010, measured here on the drawn
    // box.
    EXPECT_LE(g->children().front()->contentBounds().height(), 1200 - 2 * 95 + 0.5);
    h.shoot("matchStatsFourPlayers");
}

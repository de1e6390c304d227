// A whole pass-and-play match of two players on a 7 × 7 board, played on the headless
// screen as the two people sharing the device play it: every move by taps and drags
// through real hit testing on the manual clock, every position taken from the display
// tree. The deal is fixed by the randomSeed setting. The first game has a swap and a pass
// before a word reaches an apex star; its end popup, NEXT GAME and "BEGIN GAME" lead to
// the second game, whose ending word ends the match with its winners and the statistics
// popup. A player who holds no word that runs from the centre to their own apex star
// swaps their two dearest letters, as a player fishing for one would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AppState.h"
#include "core/Constants.h"
#include "core/LocalizedStrings.h"
#include "core/PlayerOrder.h"
#include "core/TextFormat.h"
#include "game/screen/GameScene.h"
#include "match/GameNumberRules.h"
#include "match/MatchState.h"
#include "ui/AlertView.h"
#include "ui/AlertViewMatchStats.h"
#include "ui/MoreButtonBar.h"
#include "support/ShotDirectory.h"
#include "support/TileDrag.h"
#include "support/TestApplication.h"

namespace wd {
namespace {

using namespace std::chrono_literals;
using platform::Millis;
using platform::TouchPhase;

// The seed of the match below: after the swap and the pass, rob finds a word to his apex
// star on the tenth turn of game 1, bea on the second of game 2. Any seed plays through (the
// players swap until they hold a word, up to 40 turns a game); this one keeps the match short.
constexpr int matchSeed = 22;

std::filesystem::path shotDirectory() { return wdtest::shotDirectory("WD_GAME_SHOTS", "pass-and-play-match"); }

const platform::DisplayObject* findNamed(const platform::DisplayObject& root, const std::string& name) {
    const auto* group = dynamic_cast<const platform::GroupObject*>(&root);
    if (!group) return nullptr;
    for (const auto& child : group->children()) {
        if (child->name() == name) return child.get();
        if (const auto* found = findNamed(*child, name)) return found;
    }
    return nullptr;
}

std::string textOf(const platform::DisplayObject* o) {
    const auto* t = dynamic_cast<const platform::TextObject*>(o);
    return t ? t->text() : std::string();
}

platform::Point centreOf(const platform::DisplayObject& o) {
    const platform::Bounds b = o.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

struct PassAndPlayMatch {
    wdtest::TestApplication app;
    std::map<std::string, std::string> names;  // colour → player
    std::vector<std::string> shots;

    explicit PassAndPlayMatch(int seed)
        : app(800, 1200, {}, {{"randomSeed", std::to_string(seed)}}) {}

    // As the new-match screen's Play opens a pass-and-play match: seat 1 Blue, the other
    // seat by the turn order, a 7 × 7 board, one game per seat.
    void open() {
        const auto colors = playerOrderByColorAndNumberOfPlayers(blue, 2);
        const std::vector<std::string> people = {"bea", "rob"};
        std::map<std::string, MatchPlayer> players;
        for (std::size_t i = 0; i < colors.size(); ++i) {
            MatchPlayer p;
            p.color = colors[i];
            p.username = people[i];
            players[colors[i]] = p;
            names[colors[i]] = people[i];
        }
        MatchOptions o;
        o.firstTurnPlayerColor = blue;
        o.matchType = passAndPlay;
        o.boardSize = 7;
        auto match = std::make_shared<MatchState>(
            MatchState::newWithPlayersAndOptions(std::move(players), o, app->clock(), std::nullopt));
        match->objectId = MatchState::generateMatchObjectId(app->device().deviceId, app->clock());
        ASSERT_TRUE(app->helperMethods().pushToScene(
            {.sceneName = GameScene::sceneName, .effect = "slideLeft", .params = {{"matchState", match}}}));
        advance(900ms);
        ASSERT_EQ(app->sceneManager().currentSceneName(), GameScene::sceneName);
    }

    GameScene& scene() {
        auto* s = dynamic_cast<GameScene*>(app->sceneManager().scene(GameScene::sceneName));
        EXPECT_NE(s, nullptr);
        return *s;
    }
    MatchState& match() { return scene().matchState(); }
    MatchGame& game() { return *match().game(match().gameNumberInProgress); }
    std::string toMove() { return *thePlayerColorWhoseTurnItIs(match(), std::nullopt); }
    std::string other(const std::string& color) {
        for (const auto& [c, n] : names)
            if (c != color) return c;
        return {};
    }
    const std::string& text(const char* key) { return app->localizedStrings().localize(key); }

    void advance(Millis by) { app->advance(by); }
    // Moves on in frames until `done` holds or `limit` has passed; whether it holds.
    bool waitFor(const std::function<bool()>& done, Millis limit = 5000ms) {
        for (Millis waited{0}; waited < limit; waited += 50ms) {
            if (done()) return true;
            advance(50ms);
        }
        return done();
    }
    void tap(platform::Point p) {
        app->stage().touch(TouchPhase::Began, p.x, p.y);
        advance(50ms);
        app->stage().touch(TouchPhase::Ended, p.x, p.y);
    }
    void tapOn(const platform::DisplayObject& o) { tap(centreOf(o)); }
    void press(ToolbarButton b) { tapOn(*scene().toolbar()->button(static_cast<int>(b))); }
    // A finger drag that lets the tile go with its drop point (held above the finger) at `dropAt`.
    void drag(platform::Point from, platform::Point dropAt) { wdtest::dragTileTo(*app, from, dropAt); }

    // ---- The alert on screen
    std::string alertTitle() {
        const auto group = app->alertView().currentAlertView();
        return group ? textOf(findNamed(*group, "title")) : std::string();
    }
    std::string alertMessage() { return app->alertView().currentAlertViewMessage().value_or(""); }
    // Waits for an alert with that message (or title) to have sprung in, and taps its only
    // (right-hand) button.
    void answer(const std::function<bool()>& isTheAlert, const std::string& what) {
        ASSERT_TRUE(waitFor([&] { return app->alertView().currentAlertView() && isTheAlert(); }))
            << "no alert " << what << "; on screen: \"" << alertTitle() << "\" / \"" << alertMessage() << "\"";
        advance(400ms);
        platform::ImageButton* b = app->alertView().positiveButton();
        ASSERT_NE(b, nullptr);
        tapOn(*b);
        advance(400ms);
    }
    void answerMessage(const std::string& message) {
        answer([&] { return alertMessage() == message; }, "\"" + message + "\"");
    }

    // ---- What each player sees
    int visibleRackTiles(const std::string& color) {
        int n = 0;
        for (const auto& [key, t] : scene().state().letterTilesOnRacks[color])
            if (t->isVisible() && t->alpha() > 0.5) ++n;
        return n;
    }
    // Every tile shown on the rack row belongs to `color`, and all seven of its rack show.
    void expectOnlyRackOf(const std::optional<std::string>& color, const std::string& when) {
        for (const auto& [c, n] : names) {
            const int shown = visibleRackTiles(c);
            if (color && c == *color)
                EXPECT_EQ(shown, 7) << when << ": " << n << " sees the whole rack";
            else
                EXPECT_EQ(shown, 0) << when << ": " << n << "'s rack stays hidden";
        }
    }
    void shot(const std::string& name) {
        const std::string file = std::to_string(shots.size() + 1) + "-" + name + ".png";
        EXPECT_TRUE(app->renderer().writeStagePng(shotDirectory() / file));
        shots.push_back(file);
    }

    // ---- The hand-over: "HIDE RACK", no rack on screen, "playerReady?" for the next
    // player, "SHOW RACK" and only their rack.
    void handOver(const std::string& from, const std::string& to, const std::string& label) {
        answerMessage(formatText(text("hideRack"), {names[to]}));
        ASSERT_TRUE(waitFor([&] { return alertTitle() == formatText(text("playerReady?"), {names[to]}); }))
            << "the hand-over alert names " << names[to] << "; on screen: " << alertTitle();
        EXPECT_EQ(toMove(), to);
        EXPECT_EQ(alertMessage(), text("showRack"));
        advance(400ms);
        expectOnlyRackOf(std::nullopt, "between " + names[from] + " and " + names[to]);
        shot(label + "-ready-" + names[to]);
        answer([&] { return alertMessage() == text("showRack"); }, "SHOW RACK");
        ASSERT_TRUE(waitFor([&] { return visibleRackTiles(to) == 7; }, 3000ms));
        advance(300ms);
        expectOnlyRackOf(to, names[to] + "'s turn");
        shot(label + "-" + names[to]);
    }

    // ---- Moves
    // Two of the mover's tiles into the swap slots, then SWAP.
    void swapTwo(const std::string& label) {
        const std::string mover = toMove();
        press(ToolbarButton::swap);
        ASSERT_TRUE(waitFor([&] { return scene().state().swapPopoverIsShown; }));
        advance(400ms);
        std::vector<std::shared_ptr<LetterTile>> rack;
        for (const auto& [key, t] : scene().state().letterTilesOnRacks[mover]) rack.push_back(t);
        // The two tiles that spoil the rack most: a letter held twice, a vowel beyond three or a
        // consonant beyond four, then a dear letter.
        std::map<std::string, int> held;
        int vowels = 0;
        for (const auto& t : rack) {
            ++held[t->data()->letter];
            if (std::string("AEIOU").find(t->data()->letter) != std::string::npos) ++vowels;
        }
        const auto spoils = [&](const std::shared_ptr<LetterTile>& t) {
            const bool vowel = std::string("AEIOU").find(t->data()->letter) != std::string::npos;
            return 10 * (held[t->data()->letter] - 1) + ((vowel ? vowels > 3 : 7 - vowels > 4) ? 5 : 0) +
                   t->data()->value;
        };
        std::sort(rack.begin(), rack.end(), [&](const auto& a, const auto& b) {
            if (spoils(a) != spoils(b)) return spoils(a) > spoils(b);
            return a->data()->rackIndex < b->data()->rackIndex;
        });
        std::vector<int> swapped;
        for (int slot = 1; slot <= 2; ++slot) {
            swapped.push_back(rack[slot - 1]->data()->letterTileKey);
            drag(centreOf(*rack[slot - 1]), scene().swapSlotCentre(slot));
        }
        ASSERT_EQ(scene().state().letterTilesToSwap.size(), 2U) << "both tiles lie in the swap slots";
        shot(label + "-" + names[mover] + "-slots");
        tapOn(*scene().swapButton());
        ASSERT_TRUE(waitFor([&] { return app->alertView().currentAlertView() != nullptr; }));
        for (int key : swapped) {
            EXPECT_FALSE(scene().state().letterTilesOnRacks[mover].contains(key)) << "not its own replacement";
            EXPECT_TRUE(scene().state().letterTilesInBags[mover].contains(key)) << "back in the bag";
        }
        EXPECT_EQ(scene().state().letterTilesOnRacks[mover].size(), 7U);
        EXPECT_EQ(match().lastMoveKind, MoveKind::swapped);
        handOver(mover, other(mover), label);
    }

    void pass(const std::string& label) {
        const std::string mover = toMove();
        press(ToolbarButton::pass);
        answerMessage(text("pass?"));
        EXPECT_EQ(match().lastMoveKind, MoveKind::passed);
        handOver(mover, other(mover), label);
    }

    // The squares from the centre to the mover's own apex star, in reading order.
    std::vector<SquarePos> lineToOwnApex(const std::string& mover) {
        const PlayingBoard& board = scene().board()->model();
        const int n = board.boardSize();
        for (const SquarePos apex : board.apexSquares()) {
            if (board.boardTile(apex.row, apex.col)->playerColor != mover) continue;
            std::vector<SquarePos> line;
            const int dr = (apex.row > n) - (apex.row < n), dc = (apex.col > n) - (apex.col < n);
            for (int i = 0; i < n; ++i) line.push_back({n + dr * i, n + dc * i});
            std::sort(line.begin(), line.end(),
                      [](SquarePos a, SquarePos b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
            return line;
        }
        return {};
    }
    // A word of the word list spelt by the whole rack, the tiles in its order; empty when none.
    std::vector<std::shared_ptr<LetterTile>> wordFromRack(const std::string& mover) {
        std::vector<std::shared_ptr<LetterTile>> tiles;
        for (const auto& [key, t] : scene().state().letterTilesOnRacks[mover]) tiles.push_back(t);
        const auto byLetter = [](const auto& a, const auto& b) {
            return a->data()->letter != b->data()->letter ? a->data()->letter < b->data()->letter
                                                          : a->data()->letterTileKey < b->data()->letterTileKey;
        };
        std::sort(tiles.begin(), tiles.end(), byLetter);
        do {
            std::string word;
            for (const auto& t : tiles) word += t->data()->letter;
            if (scene().wordIsInDictionary(word)) return tiles;
        } while (std::next_permutation(tiles.begin(), tiles.end(), byLetter));
        return {};
    }
    // Scrolls the board as a finger does, pressing on an empty part of it, until every one of
    // the squares lies inside the board view.
    void scrollBoardToShow(const std::vector<SquarePos>& squares) {
        const Defaults& d = app->defaults();
        const double top = d.navBarHeight, bottom = top + d.scrollViewHeight;
        const double width = app->stage().width();
        for (int attempt = 0; attempt < 10; ++attempt) {
            platform::Bounds all{1e9, 1e9, -1e9, -1e9};
            for (const SquarePos sq : squares) {
                const platform::Bounds b = scene().board()->boardTileView(sq.row, sq.col)->contentBounds();
                all = {std::min(all.xMin, b.xMin), std::min(all.yMin, b.yMin), std::max(all.xMax, b.xMax),
                       std::max(all.yMax, b.yMax)};
            }
            const double step = d.scrollViewHeight / 3;
            const auto toward = [step](double by) { return std::clamp(by, -step, step); };
            // Towards the middle of the view, along each direction the squares stick out.
            double dx = 0, dy = 0;
            if (all.yMin < top || all.yMax > bottom) dy = toward((top + bottom) / 2 - (all.yMin + all.yMax) / 2);
            if (all.xMin < 0 || all.xMax > width) dx = toward(width / 2 - (all.xMin + all.xMax) / 2);
            if (dx == 0 && dy == 0) return;
            // A slow drag that comes to rest before the finger lifts, so the board does not fly on.
            const platform::Point from{width / 2 - dx / 2, (top + bottom) / 2 - dy / 2};
            app->stage().touch(TouchPhase::Began, from.x, from.y);
            for (int i = 1; i <= 10; ++i) {
                advance(40ms);
                app->stage().touch(TouchPhase::Moved, from.x + dx * i / 10, from.y + dy * i / 10);
            }
            advance(300ms);
            app->stage().touch(TouchPhase::Ended, from.x + dx, from.y + dy);
            advance(800ms);
        }
        FAIL() << "the board does not scroll to show the squares";
    }
    // Lays the word from the centre to the mover's apex star tile by tile, PLAY, YES.
    void playToApex(const std::vector<std::shared_ptr<LetterTile>>& word, const std::string& label) {
        const std::string mover = toMove();
        const auto line = lineToOwnApex(mover);
        ASSERT_EQ(line.size(), word.size());
        // The apex star lies beyond the board's near view: the board is scrolled until the
        // whole line shows.
        scrollBoardToShow(line);
        if (::testing::Test::HasFatalFailure()) return;
        shot(label + "-" + names[mover] + "-scrolled");
        std::string spelt;
        for (std::size_t i = 0; i < word.size(); ++i) {
            spelt += word[i]->data()->letter;
            const auto at = centreOf(*scene().board()->boardTileView(line[i].row, line[i].col));
            drag(centreOf(*word[i]), at);
            ASSERT_EQ(scene().board()->model().boardTile(line[i].row, line[i].col)->letterTile, word[i]->data())
                << word[i]->data()->letter << " lies on " << line[i].row << "," << line[i].col << " not "
                << word[i]->data()->location << " " << word[i]->data()->row.value_or(0) << "," << word[i]->data()->col.value_or(0);
        }
        shot(label + "-" + names[mover] + "-lays-" + spelt);
        press(ToolbarButton::play);
        answerMessage(formatText(text("submitSingular?"), {spelt}));
        EXPECT_TRUE(scene().board()->model().isThereATileOnAnApexStar());
    }

    // One turn of the mover: the word to their apex when the rack spells one, else a swap.
    // Whether the word was played.
    bool takeTurn(const std::string& label) {
        const std::string mover = toMove();
        const auto word = wordFromRack(mover);
        if (word.empty()) {
            swapTwo(label);
            return false;
        }
        playToApex(word, label);
        return true;
    }
    // Turns until a word ends the game; false when none came within `turns` turns.
    bool playUntilAWordEndsTheGame(const std::string& label, int turns) {
        for (int turn = 1; turn <= turns; ++turn) {
            if (takeTurn(label + "-turn" + std::to_string(turn))) return true;
            if (::testing::Test::HasFatalFailure()) return false;
        }
        return false;
    }

    // ---- The end popup: the statistics popup with its title and the game's end text.
    std::shared_ptr<platform::GroupObject> endPopup() { return app->matchStats().currentAlertView(); }
    void expectEndPopup(const std::string& title, const std::string& label) {
        ASSERT_TRUE(waitFor([&] { return endPopup() != nullptr; }, 8000ms))
            << "no end popup; the alert: \"" << alertTitle() << "\" / \"" << alertMessage() << "\"; game over "
            << game().gameOver << ", match over " << match().matchOver;
        advance(500ms);
        const auto popup = endPopup();
        EXPECT_EQ(textOf(findNamed(*popup, "title")), title);
        EXPECT_EQ(textOf(findNamed(*popup, "message")), game().endGameMessage);
        EXPECT_FALSE(game().endGameMessage.empty());
        // The label counts the tiles the mover has left after the word, the rack not refilled.
        const std::string mover = *scene().viewerColor();
        const auto left = scene().state().letterTilesInBags[mover].size() + scene().state().letterTilesOnRacks[mover].size();
        EXPECT_EQ(scene().tilesLeftLabel()->text(), std::to_string(left) + " " + text("tiles left"));
        shot(label);
    }
    void closeEndPopup() {
        const auto popup = endPopup();
        ASSERT_TRUE(popup);
        const auto* ok = findNamed(*popup, "rightButton");
        ASSERT_NE(ok, nullptr);
        tapOn(*ok);
        ASSERT_TRUE(waitFor([&] { return endPopup() == nullptr; }));
        advance(400ms);
    }
};

// Both racks as dealt when a match opens on an application started with that seed.
std::string dealtRacks(int seed) {
    PassAndPlayMatch m(seed);
    m.open();
    EXPECT_TRUE(m.waitFor([&] { return m.visibleRackTiles(blue) == 7; }));
    std::string letters;
    for (const auto& [color, name] : m.names)
        for (const auto& [key, t] : m.scene().state().letterTilesOnRacks[color])
            letters += std::to_string(key) + t->data()->letter + " ";
    return letters;
}

TEST(PassAndPlayMatch, TheSeedSettingDealsTheSameRacksEveryRun) {
    const std::string first = dealtRacks(matchSeed);
    EXPECT_EQ(dealtRacks(matchSeed), first);
    EXPECT_NE(dealtRacks(matchSeed + 1), first) << "another seed, another deal";
}

TEST(PassAndPlayMatch, TwoPlayersPlayAWholeMatchOnASevenBoardByTapsAndDrags) {
    PassAndPlayMatch m(matchSeed);
    m.open();
    ASSERT_EQ(m.match().boardSize, 7);
    ASSERT_EQ(m.match().numberOfGames(), 2);
    const std::string first = m.toMove();
    const std::string second = m.other(first);
    ASSERT_TRUE(m.waitFor([&] { return m.visibleRackTiles(first) == 7; }));
    m.advance(300ms);
    m.expectOnlyRackOf(first, "the deal");
    m.shot("game1-deal-" + m.names[first]);

    // Game 1: a swap, a pass, then turns until a word reaches an apex star.
    m.swapTwo("game1-swap");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    m.pass("game1-pass");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_TRUE(m.playUntilAWordEndsTheGame("game1", 40)) << "no word to an apex star in game 1";
    m.expectEndPopup(m.text("GAME OVER"), "game1-end-popup");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    EXPECT_TRUE(m.game().gameOver);
    EXPECT_FALSE(m.game().winners.empty());
    EXPECT_FALSE(m.match().matchOver);
    m.closeEndPopup();

    // NEXT GAME, "BEGIN GAME": the second game's first player gets a fresh rack on a new board.
    CustomButton* next = m.scene().toolbar()->button(static_cast<int>(ToolbarButton::nextGame));
    ASSERT_TRUE(m.waitFor([&] { return next->alpha() > 0.99; })) << "NEXT GAME is offered";
    m.shot("game1-over");
    m.tapOn(*next);
    std::string opener;
    ASSERT_TRUE(m.waitFor([&] { return m.app->alertView().currentAlertView() != nullptr; }));
    EXPECT_EQ(m.match().gameNumberInProgress, 2);
    opener = m.toMove();
    EXPECT_EQ(m.alertTitle(), formatText(m.text("%s to move first"), {m.names[opener]}));
    EXPECT_EQ(m.alertMessage(), formatText(m.text("startNextGameMessage"), {m.names[opener]}));
    m.advance(400ms);
    m.shot("game2-begin");
    m.answer([&] { return m.alertMessage() == formatText(m.text("startNextGameMessage"), {m.names[opener]}); },
             "BEGIN GAME");
    ASSERT_TRUE(m.waitFor([&] { return m.visibleRackTiles(opener) == 7; }));
    m.advance(800ms);
    m.expectOnlyRackOf(opener, "game 2's deal");
    EXPECT_FALSE(m.game().gameOver);
    EXPECT_EQ(m.game().scoreOf(first), 0);
    EXPECT_EQ(m.game().scoreOf(second), 0);
    EXPECT_FALSE(m.scene().board()->model().isThereATileOnAnApexStar()) << "the new game starts on an empty board";
    m.shot("game2-deal-" + m.names[opener]);

    // Game 2 to its end: the match is over.
    ASSERT_TRUE(m.playUntilAWordEndsTheGame("game2", 40)) << "no word to an apex star in game 2";
    m.expectEndPopup(m.text("MATCH OVER"), "game2-match-over-popup");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    EXPECT_TRUE(m.match().matchOver);
    ASSERT_FALSE(m.match().winners.empty());
    // The winners by the match totals, and a crown over each of them only.
    const auto totals = MatchState::totalScoresForMatch(m.match());
    const int top = std::max(totals.at(first), totals.at(second));
    for (const std::string& color : {first, second}) {
        const bool winner =
            std::find(m.match().winners.begin(), m.match().winners.end(), m.names[color]) != m.match().winners.end();
        EXPECT_EQ(winner, totals.at(color) == top) << m.names[color];
        const auto* crown = findNamed(*m.endPopup(), color + "Crown");
        ASSERT_NE(crown, nullptr);
        EXPECT_EQ(crown->isVisible() && crown->alpha() > 0.5, winner) << m.names[color] << "'s crown";
        EXPECT_EQ(textOf(findNamed(*m.endPopup(), color + "Total")), std::to_string(totals.at(color)));
    }
    m.closeEndPopup();
    m.advance(600ms);
    EXPECT_LT(next->alpha(), 0.01) << "no NEXT GAME after the last game";
    m.shot("match-over");

    // The statistics popup from the more-menu shows the finished match again.
    m.tapOn(*m.scene().moreButton());
    ASSERT_TRUE(m.waitFor([&] { return m.app->moreButtonBar().currentButtonBar() != nullptr; }));
    m.advance(400ms);
    m.shot("more-menu");
    const auto* stats = findNamed(*m.app->moreButtonBar().currentButtonBar(), "stats");
    ASSERT_NE(stats, nullptr);
    m.tapOn(*stats);
    ASSERT_TRUE(m.waitFor([&] { return m.endPopup() != nullptr; }));
    m.advance(500ms);
    EXPECT_EQ(textOf(findNamed(*m.endPopup(), "title")), m.text("MATCH OVER"));
    m.shot("match-stats");
    m.closeEndPopup();

    // The finished match stands in the local store as the screen shows it.
    m.advance(1000ms);
    const auto stored = m.app->databaseManager().getAllStoredPassAndPlayMatches();
    const auto it = stored.find(*m.match().objectId);
    ASSERT_NE(it, stored.end());
    const auto saved = MatchState::fromJson(it->second);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->matchOver);
    EXPECT_EQ(saved->winners, m.match().winners);
    EXPECT_EQ(MatchState::totalScoresForMatch(*saved), totals);
    const std::string viewer = *m.scene().viewerColor();
    EXPECT_TRUE(saved->game(2)->colorScores.at(viewer).winMessageShown) << m.names[viewer] << " saw the end popup";
}

}  // namespace
}  // namespace wd

// The end of a game on the game screen as players meet it: the end popup once per game and
// colour with its title, NEXT GAME online (no connection, the handler acting once, a failed
// advance that keeps the finished game whole) and in pass-and-play ("BEGIN GAME"), the
// more-menu's items by match and its handler, the statistics and the chat marker.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/AppState.h"
#include "core/Constants.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "game/screen/GameScene.h"
#include "game/screen/GameSceneEndGame.h"
#include "platform/Audio.h"
#include "support/ModalHarness.h"
#include "support/TestApplication.h"
#include "ui/AlertView.h"
#include "ui/AlertViewMatchStats.h"
#include "ui/MoreButtonBar.h"
#include "ui/TextDocumentDisplayModalView.h"

namespace wd {
namespace {

using namespace std::chrono_literals;
using platform::Millis;
using platform::TouchPhase;
using wdtest::findNamed;

// What the fake match manager and loading were asked.
struct Asked {
    // Counters the fake services raise. Tests compare them with exact numbers, so a call made
    // twice is noticed as well as one left out.
    int popupSaves = 0, tileSaves = 0, advances = 0, noInternetAlerts = 0, fetches = 0, resigns = 0, layOuts = 0;
    // One entry per deal, as resetScores then showRack.
    std::vector<std::pair<bool, bool>> deals;
    std::vector<std::string> overlays;
    // Callbacks are stored and not run, so a test decides when an answer arrives, whether it is a
    // failure and whether it comes twice.
    std::function<void(const MatchState&)> advanceHandler;
    std::function<void(bool)> pendingSave;
    std::function<void(const MatchState&)> pendingFetch;
    std::function<void(const std::optional<InGameChat>&)> pendingChat;
};

// Runs the real GameScene on a test application, with the match manager's calls going to Asked.
// Tests change the public fields between steps, and the services read them at the moment they are
// called.
struct EndGameScreen {
    wdtest::TestApplication app;
    // Built from app's context, so it has to stay declared after app: members are initialised in
    // declaration order and destroyed in reverse.
    AlertViewMatchStats matchStats{app->uiContext()};
    Asked asked;
    bool online = false;
    bool internet = true;
    int playersLeft = 2;
    std::string viewer;  // the logged-in username online
    // Not owned: the scene manager keeps the scene, and this pointer is valid while app lives.
    GameScene* scene = nullptr;
    // The record handed to the scene as a parameter. What the scene holds now is read through
    // scene->state().
    std::shared_ptr<MatchState> match;

    // Builds the match, lets adjust change it, fills the seams, then enters the scene. The order
    // matters, because the scene starts from the record and the seams as they are at that moment.
    EndGameScreen(bool isOnline, std::vector<std::string> seats, std::function<void(MatchState&)> adjust = {},
                  std::string loggedIn = "player Blue")
        : online(isOnline), viewer(std::move(loggedIn)) {
        app->appState().playSounds = true;
        match = std::make_shared<MatchState>(MatchState::create(app->clock()));
        match->boardSize = 7;
        match->matchType = online ? turnBasedPlay : passAndPlay;
        match->objectId = "match1";
        // Whatever create() put in is dropped, so the match has exactly the seats given.
        match->players.clear();
        match->games.clear();
        // One player and one game per seat, each seat starting its own game. With blue and red,
        // game "1" begins with Blue and game "2" with Red, which the pass-and-play test relies on.
        for (std::size_t i = 0; i < seats.size(); ++i) {
            MatchPlayer p;
            p.color = seats[i];
            p.username = "player " + seats[i];
            match->players[seats[i]] = p;
            MatchGame g;
            g.firstTurnPlayer = seats[i];
            g.currentPlayerColor = seats[i];
            match->games[std::to_string(i + 1)] = g;
        }
        // Runs before the scene is entered, so a game finished here is already over when the scene
        // loads it.
        if (adjust) adjust(*match);
        GameSceneSeams seams;
        seams.layOutLetterTilesFromTileInfo = [this](GameScene&, const LayOutOptions&) { ++asked.layOuts; };
        // Passes a function that makes the services, not a finished set, so the screen gets them
        // with this object's current state.
        GameSceneEndGame::fillSeams(seams, [this] { return services(); });
        // The factory holds its own copy of seams, so changes to the local variable after this
        // line would not reach the scene.
        app->sceneManager().registerScene(GameScene::sceneName, [this, seams] {
            auto s = app->gameSceneServices();
            if (online) s.loggedInUsername = [this] { return std::optional<std::string>(viewer); };
            return std::make_unique<GameScene>(s, seams);
        });
        platform::SceneChangeOptions o;
        // No transition, so the scene can be fetched right after the call.
        o.time = 0ms;
        o.params[GameScene::matchStateParam] = match;
        app->sceneManager().gotoScene(GameScene::sceneName, o);
        scene = dynamic_cast<GameScene*>(app->sceneManager().scene(GameScene::sceneName));
        advance(100ms);
    }

    // Real popups, menu, strings and files from the application, joined with fakes for saving,
    // advancing, fetching and dealing. It may be called many times: the lambdas capture this
    // object, so all sets write to the same Asked.
    EndGameServices services() {
        EndGameServices s{.matchStats = matchStats,
                          .alertView = app->alertView(),
                          .moreButtonBar = app->moreButtonBar(),
                          .textDocument = app->textDocumentDisplayModalView(),
                          .sounds = app->sounds(),
                          .strings = app->localizedStrings(),
                          .appState = app->appState(),
                          .defaults = app->defaults(),
                          .timers = app->timers(),
                          .transitions = app->transitions(),
                          .files = app->files()};
        // No name in pass-and-play, where nobody is logged in and the seats share one device.
        s.loggedInUsername = [this]() -> std::optional<std::string> {
            if (online) return viewer;
            return std::nullopt;
        };
        s.internetIsAvailable = [this] { return internet; };
        s.alertUserNoInternetConnection = [this] { ++asked.noInternetAlerts; };
        s.showBusyOverlay = [this](const std::string& m) { asked.overlays.push_back(m); };
        // The save stays open until the test calls pendingSave with true or false, which shows
        // what the popup does in between.
        s.updateMatchState = [this](const std::shared_ptr<MatchState>&, std::function<void(bool)> done) {
            ++asked.popupSaves;
            asked.pendingSave = std::move(done);
        };
        s.saveWithAllTiles = [this](GameScene&) { ++asked.tileSaves; };
        s.advanceToNextOnlineGame = [this](GameScene&, std::function<void(const MatchState&)> handler) {
            ++asked.advances;
            asked.advanceHandler = std::move(handler);
        };
        s.fetchMatch = [this](const std::string&, bool, std::function<void(const MatchState&)> cb) {
            ++asked.fetches;
            asked.pendingFetch = std::move(cb);
        };
        s.resignFromMatch = [this](const MatchState&) { ++asked.resigns; };
        s.numberOfPlayersLeftInTheMatch = [this](const MatchState&) { return playersLeft; };
        s.getChatHistory = [this](const MatchState&, std::function<void(const std::optional<InGameChat>&)> cb) {
            asked.pendingChat = std::move(cb);
        };
        // Each deal is recorded, but the record changes only when scores are reset. This lets the
        // failed-advance test see Blue's 40 points drop to 0 and then come back.
        s.dealNewGame = [this](GameScene& g, bool resetScores, bool showRack) {
            asked.deals.emplace_back(resetScores, showRack);
            if (!resetScores) return;
            // What the deal does to the record: the current game's scores and end back to zero.
            if (MatchGame* game = g.matchState().game(currentGameNo())) {
                // The winners are cleared along with the scores and the end flag, so after a reset
                // nothing in these fields tells that the game was finished.
                for (auto& [c, s] : game->colorScores) s.score = 0;
                game->gameOver = false;
                game->winners.clear();
            }
        };
        s.openMailComposer = app->endGameServices().openMailComposer;  // the app's outbox
        s.saveScreenShot = app->endGameServices().saveScreenShot;
        return s;
    }

    // Online, players can be in different games, so Blue's own number goes first and the match's
    // number is used when Blue has none. Pass-and-play has one number for everybody.
    [[nodiscard]] int currentGameNo() const {
        const auto& m = *scene->state().matchState;
        if (!online) return m.gameNumberInProgress;
        const auto* p = m.player("Blue");
        return p && p->gameNumberInProgress ? *p->gameNumberInProgress : m.gameNumberInProgress;
    }
    void advance(Millis by) { app->advance(by); }
    GameSceneEndGame& endGame() {
        return GameSceneEndGame::of(*scene, [this] { return services(); });
    }
    // A press and release at the same point, 50 ms apart. The result tells whether the press was
    // taken; that of the release is ignored.
    bool tapAt(double x, double y) {
        const bool took = app->stage().touch(TouchPhase::Began, x, y);
        advance(50ms);
        app->stage().touch(TouchPhase::Ended, x, y);
        return took;
    }
    // Taps the centre of the object's bounds. A null object is reported as a test failure and not
    // dereferenced, so a failed lookup can be passed straight in.
    bool tap(const platform::DisplayObject* o) {
        if (!o) {
            ADD_FAILURE() << "nothing to tap";
            return false;
        }
        const auto b = o->contentBounds();
        return tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    }
    // The OK of the statistics popup, then its closing.
    void closeStats() {
        // An ASSERT in a helper leaves just the helper; the calling test goes on with the failure
        // recorded.
        auto g = matchStats.currentAlertView();
        ASSERT_TRUE(g);
        advance(400ms);
        tap(findNamed(*g, "rightButton"));
        advance(400ms);
    }
    std::string statsTitle() {
        auto g = matchStats.currentAlertView();
        auto* t = g ? dynamic_cast<platform::TextObject*>(findNamed(*g, "title")) : nullptr;
        return t ? t->text() : "<none>";
    }
    // The sounds so far, oldest first, so back() is the latest. The cast to a reference throws if
    // the application's audio isn't the recording one.
    std::vector<std::string> sounds() { return dynamic_cast<platform::RecordingAudio&>(app->audio()).played; }
    const std::string& text(const char* key) { return app->localizedStrings().localize(key); }
    void pressMore() { tap(scene->moreButton()); advance(400ms); }
    // The stage as a PNG in $WD_SHOTS_DIR (else the test temp directory), to look at.
    void shot(const std::string& name) { app->renderer().writeStagePng(wdtest::ModalHarness::shotFolder() / (name + ".png")); }
    // Asks for the items directly, without opening the menu.
    std::vector<std::string> menuNames() {
        std::vector<std::string> names;
        for (const auto& i : endGame().moreMenuItems()) names.push_back(i.name);
        return names;
    }
    // Needs an open menu, so call pressMore() first, and again after a press that closed it.
    void pressMenuItem(const std::string& name) {
        auto bar = app->moreButtonBar().currentButtonBar();
        ASSERT_TRUE(bar) << "no menu open";
        for (const auto& b : bar->buttons())
            if (b->name() == name) {
                // The search ends with this tap, since pressing an item may close the menu whose
                // buttons are being walked through.
                tap(b.get());
                advance(400ms);
                return;
            }
        ADD_FAILURE() << "no item " << name;
    }
};

// Marks one game as over without ending the match. Winners are usernames while scores go by
// colour, and Blue gets 40 to Red's 25 whoever is named winner: a test can have Red win, which
// shows the title follows the winners and not the points.
void finishGame(MatchState& m, int gameNo, std::vector<std::string> winners, std::string endText = "the end") {
    MatchGame& g = m.games[std::to_string(gameNo)];
    g.gameOver = true;
    g.winners = std::move(winners);
    g.endGameMessage = std::move(endText);
    g.scoreFor("Blue").score = 40;
    g.scoreFor("Red").score = 25;
}

}  // namespace

TEST(EndOfGamePopup, TitleFollowsTheMatchThenTheGameForTheViewer) {
    wdtest::TestApplication app;
    const LocalizedStrings& s = app->localizedStrings();
    struct Case {
        const char* name;
        std::string type;
        bool matchOver;
        std::vector<std::string> matchWinners, gameWinners;
        std::string title;
        // True stands for the win sound, false for the gong, and no value for neither.
        std::optional<bool> winSound;
    };
    const std::string me = "player Blue";
    // The first two rows name opposite winners for the match and the game, so they pass only if a
    // finished match is judged before its game. The drawn rows give the win sound even to a viewer
    // who isn't among the winners, and pass-and-play doesn't look at the viewer at all.
    const std::vector<Case> cases = {
        {"sole match winner is me", turnBasedPlay, true, {me}, {"player Red"}, s.localize("won match"), true},
        {"sole match winner is another", turnBasedPlay, true, {"player Red"}, {me}, s.localize("lost"), false},
        {"drawn match, me not among them", turnBasedPlay, true, {"player Red", "player Green"}, {},
         s.localize("draw"), true},
        {"game won by me", turnBasedPlay, false, {}, {me}, s.localize("won game") + " 2", true},
        {"game won by another", turnBasedPlay, false, {}, {"player Red"}, s.localize("lost"), false},
        {"game drawn", turnBasedPlay, false, {}, {me, "player Red"}, s.localize("draw"), true},
        {"no winners", turnBasedPlay, false, {}, {}, "", std::nullopt},
        {"pass-and-play game", passAndPlay, false, {}, {"player Red"}, s.localize("GAME OVER"), true},
        {"pass-and-play match", passAndPlay, true, {"player Red"}, {"player Red"}, s.localize("MATCH OVER"), true},
    };
    for (const auto& c : cases) {
        MatchState m;
        m.matchType = c.type;
        m.matchOver = c.matchOver;
        m.winners = c.matchWinners;
        // Game 1 has no winners, so a title read from the wrong game would come out empty. The 2
        // in the "won game" title is the number passed in below.
        m.games["1"] = MatchGame{};
        m.games["2"] = MatchGame{};
        m.games["2"].winners = c.gameWinners;
        const auto t = GameSceneEndGame::endOfGameTitle(m, 2, me, s);
        EXPECT_EQ(t.title, c.title) << c.name;
        EXPECT_EQ(t.winSound, c.winSound) << c.name;
    }
}

// Online the seen mark is set and a save is asked for first, and the popup waits for the answer.
// Opening it again from the menu skips both steps.
TEST(EndOfGamePopup, OnlineShowsAfterTheSaveOnceAndTheStatsItemOpensItAgainWithoutASave) {
    EndGameScreen g(true, {blue, red}, [](MatchState& m) { finishGame(m, 1, {"player Red"}, ""); });
    // Set in the given record and in the scene's, so the push text would turn up in the message
    // whichever of the two it was read from.
    g.match->pushMessage = "pushed text";
    g.scene->state().matchState->pushMessage = "pushed text";
    // A reference into the scene's current record. It holds here because nothing in this test
    // replaces that record.
    auto& game = *g.scene->state().matchState->game(1);
    ASSERT_FALSE(game.scoreFor(blue).winMessageShown);

    g.scene->seams().showEndOfGamePopup(*g.scene);
    // The mark is already set while the save is still open, so asking again in that time finds the
    // popup counted as seen.
    EXPECT_TRUE(game.scoreFor(blue).winMessageShown);
    EXPECT_EQ(g.asked.popupSaves, 1);
    EXPECT_FALSE(g.matchStats.currentAlertView()) << "shows when the save has answered";
    g.asked.pendingSave(false);  // a failed save still shows it
    ASSERT_TRUE(g.matchStats.currentAlertView());
    EXPECT_EQ(g.statsTitle(), g.text("lost"));
    auto* message = dynamic_cast<platform::TextObject*>(findNamed(*g.matchStats.currentAlertView(), "message"));
    EXPECT_EQ(message->text(), "") << "the game's empty end text, not the push text";
    EXPECT_EQ(g.sounds().back(), "gong");
    g.advance(400ms);
    g.shot("endOfGamePopupLost");
    g.closeStats();

    // The statistics item of a finished game opens it again, without a save.
    g.pressMore();
    g.pressMenuItem(GameSceneEndGame::statsItem);
    // Still the one save from the first showing.
    EXPECT_EQ(g.asked.popupSaves, 1);
    EXPECT_EQ(g.statsTitle(), g.text("lost"));
}

// Marking a popup as seen when it never appeared would lose it for good, so both obstacles must
// leave the mark unset. The third try, with nothing in the way, shows that the popup is still
// available.
TEST(EndOfGamePopup, NotRecordedAsSeenWhenItCannotShow) {
    EndGameScreen g(false, {blue, red}, [](MatchState& m) { finishGame(m, 1, {"player Blue"}); });
    auto& game = *g.scene->state().matchState->game(1);
    // Another statistics popup is up: nothing is recorded.
    AlertViewMatchStats::Request r;
    // A right button is all this popup needs, as closeStats() presses it to clear the way.
    r.rightTitle = "OK";
    ASSERT_TRUE(g.matchStats.show(r, g.match.get()));
    g.scene->seams().showEndOfGamePopup(*g.scene);
    EXPECT_FALSE(game.scoreFor(blue).winMessageShown);
    g.closeStats();
    // The screen is hidden: nothing is recorded either.
    g.scene->state().sceneIsShown = false;
    g.scene->seams().showEndOfGamePopup(*g.scene);
    EXPECT_FALSE(game.scoreFor(blue).winMessageShown);
    EXPECT_EQ(g.asked.tileSaves, 0);
    g.scene->state().sceneIsShown = true;
    // Pass-and-play: shown at once, with the win sound, then saved with the tiles.
    g.scene->seams().showEndOfGamePopup(*g.scene);
    EXPECT_TRUE(game.scoreFor(blue).winMessageShown);
    // Pass-and-play saves through saveWithAllTiles and doesn't wait for an answer; the refused
    // tries above added nothing to this count.
    EXPECT_EQ(g.asked.tileSaves, 1);
    EXPECT_EQ(g.statsTitle(), g.text("GAME OVER"));
    EXPECT_EQ(g.sounds().back(), "win");
}

TEST(NextGame, WithoutAConnectionOnlyTheAlert) {
    EndGameScreen g(true, {blue, red}, [](MatchState& m) { finishGame(m, 1, {"player Blue"}); });
    // A full copy, so the comparison at the end covers the whole record and not just a few fields.
    const MatchState before = *g.scene->state().matchState;
    g.internet = false;
    g.scene->seams().startNextGame(*g.scene);
    // Longer than the 2000 ms an online advance waits after its overlay, so one started by mistake
    // would have shown up by now.
    g.advance(3000ms);
    EXPECT_EQ(g.asked.noInternetAlerts, 1);
    EXPECT_EQ(g.asked.advances, 0);
    EXPECT_TRUE(g.asked.deals.empty());
    EXPECT_FALSE(g.app->appState().userIsCurrentlyMovingToNextGame);
    EXPECT_EQ(*g.scene->state().matchState, before);
}

// The steps in order: deal and overlay at once, the advance request after 2000 ms, the handler's
// new record, then after the cross-fade a fetch whose answer lays out the tiles.
TEST(NextGame, OnlineAdvanceAfterTheOverlayAndTheHandlerActsOnce) {
    EndGameScreen g(true, {blue, red}, [](MatchState& m) { finishGame(m, 1, {"player Blue"}); });
    g.scene->seams().startNextGame(*g.scene);
    EXPECT_TRUE(g.app->appState().userIsCurrentlyMovingToNextGame);
    // Scores are reset but the rack stays hidden, as the new game has not been confirmed yet.
    EXPECT_EQ(g.asked.deals, (std::vector<std::pair<bool, bool>>{{true, false}}));
    EXPECT_EQ(g.asked.overlays, (std::vector<std::string>{g.text("Starting Next Game...")}));
    g.advance(1900ms);
    EXPECT_EQ(g.asked.advances, 0) << "2000 ms after the overlay";
    // 1900 + 200 = 2100 ms, just past the delay of 2000.
    g.advance(200ms);
    ASSERT_EQ(g.asked.advances, 1);

    // The answer to the advance: game 1 stays finished, Blue and the match move on to game 2, and
    // revision 7 makes this record easy to tell from others.
    MatchState next = *g.match;
    finishGame(next, 1, {"player Blue"});
    next.players[blue].gameNumberInProgress = 2;
    next.gameNumberInProgress = 2;
    next.revision = 7;
    g.asked.advanceHandler(next);
    EXPECT_FALSE(g.app->appState().userIsCurrentlyMovingToNextGame);
    EXPECT_EQ(g.app->appState().currentlyLoadedMatchObjectId, std::optional<std::string>("match1"));
    EXPECT_EQ(g.scene->state().matchState->revision, 7);
    // The last loaded record has to move along with the shown one, or later comparisons would be
    // made with the finished game's state.
    EXPECT_EQ(g.scene->state().lastLoadedMatchState, next);
    // A later save with the advance flag calls the hook again: nothing happens.
    next.revision = 8;
    g.asked.advanceHandler(next);
    // Had the second call been taken, the revision would be 8.
    EXPECT_EQ(g.scene->state().matchState->revision, 7);
    g.advance(1000ms);  // the boards cross-fade, then the fetch
    EXPECT_EQ(g.asked.fetches, 1);
    // The tiles are laid out when the fetch answers, and once in total: the repeated handler call
    // added no second layout.
    g.asked.pendingFetch(next);
    EXPECT_EQ(g.asked.layOuts, 1);
}

// The deal clears the scores before the advance has succeeded, so the screen has to be able to put
// the finished game back when no answer comes.
TEST(NextGame, AFailedAdvanceKeepsTheFinishedGameWhole) {
    EndGameScreen g(true, {blue, red}, [](MatchState& m) { finishGame(m, 1, {"player Blue"}); });
    const MatchState before = *g.scene->state().matchState;
    g.scene->seams().startNextGame(*g.scene);
    EXPECT_EQ(g.scene->state().matchState->game(1)->scoreOf(blue), 0) << "the deal resets the copy";
    g.advance(2100ms);
    ASSERT_EQ(g.asked.advances, 1);
    // The overlay ends without the handler having run (its time-out, a failed fetch).
    g.app->appState().userIsCurrentlyMovingToNextGame = false;
    // Gives the screen time to notice that the flag was cleared without its handler having run,
    // and to restore the record.
    g.advance(300ms);
    // Taken after the wait, because restoring may put a different object in place of the earlier
    // one.
    const MatchState& now = *g.scene->state().matchState;
    EXPECT_EQ(now, before);
    // The comparison above already covers these fields; checking them singly names the part that
    // was lost.
    EXPECT_TRUE(now.game(1)->gameOver);
    EXPECT_EQ(now.game(1)->scoreOf(blue), 40);
    EXPECT_EQ(now.game(1)->winners, std::vector<std::string>{"player Blue"});
    // PLAY stays off on the finished game; a late answer no longer replaces it.
    EXPECT_FALSE(g.scene->toolbar()->button(static_cast<int>(ToolbarButton::play))->touchEnabled());
    // Once the record is restored the advance counts as ended, so an answer arriving now is
    // ignored like a repeated one.
    g.asked.advanceHandler(*g.match);
    EXPECT_EQ(*g.scene->state().matchState, before);
}

TEST(NextGame, PassAndPlayBeginsAfterTheAlert) {
    EndGameScreen g(false, {blue, red}, [](MatchState& m) { finishGame(m, 1, {"player Blue"}); });
    g.scene->seams().startNextGame(*g.scene);
    // The game number moves on as soon as NEXT GAME is pressed, but the deal waits for the alert's
    // button, so the next player's tiles stay hidden while the device changes hands.
    EXPECT_EQ(g.scene->state().matchState->gameNumberInProgress, 2);
    auto& alert = g.app->alertView();
    ASSERT_TRUE(alert.currentAlertView());
    auto* title = dynamic_cast<platform::TextObject*>(findNamed(*alert.currentAlertView(), "title"));
    ASSERT_TRUE(title);
    // Game 2 was set up with Red as its first player, so Red is named although Blue won game 1.
    EXPECT_EQ(title->text(), formatText(g.text("%s to move first"), {"player Red"}));
    EXPECT_TRUE(g.asked.deals.empty());
    g.advance(400ms);
    g.tap(alert.positiveButton());
    g.advance(1000ms);
    // Unlike the online deal, this one shows the rack at once, since the player has just
    // confirmed.
    EXPECT_EQ(g.asked.deals, (std::vector<std::pair<bool, bool>>{{true, true}}));
}

// Refresh, chat and resign need an online match; resign also goes once the match is over, and
// debug depends on the build flag alone.
TEST(MoreMenu, ItemsByMatchTypeAndState) {
    struct Case {
        const char* name;
        bool online, over, debug;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases = {
        {"online, in play", true, false, false, {"refresh", "chat", "stats", "rules", "resign"}},
        {"online, finished", true, true, false, {"refresh", "chat", "stats", "rules"}},
        {"pass-and-play", false, false, false, {"stats", "rules"}},
        {"pass-and-play, debug build", false, false, true, {"stats", "rules", "debug"}},
    };
    for (const auto& c : cases) {
        // Sets the match's end, not the game's. With just the game over the resign item stays in
        // the menu and is refused when pressed, as the next test shows.
        EndGameScreen g(c.online, {blue, red}, [&](MatchState& m) { m.matchOver = c.over; });
        // Set after the scene has been entered and still counted, so the items are worked out each
        // time they are asked for.
        g.app->defaults().debugModeEnabled = c.debug;
        EXPECT_EQ(g.menuNames(), c.items) << c.name;
    }
}

TEST(MoreMenu, ResigningIsRefusedOnceTheGameIsOverAndAskedOtherwise) {
    EndGameScreen g(true, {blue, red}, [](MatchState& m) { finishGame(m, 1, {"player Blue"}); });
    g.pressMore();
    ASSERT_TRUE(g.app->moreButtonBar().currentButtonBar());
    g.pressMenuItem(GameSceneEndGame::resignItem);
    // Either outcome is accepted: the menu object may be gone already, or still be there but
    // closed.
    EXPECT_FALSE(g.app->moreButtonBar().currentButtonBar() && g.app->moreButtonBar().currentButtonBar()->isOpen());
    auto& alert = g.app->alertView();
    ASSERT_TRUE(alert.currentAlertView());
    EXPECT_EQ(alert.currentAlertViewMessage(), std::optional<std::string>(g.text("gameOverResignAlertMessage")));
    // A single button makes this a notice and not a question, so pressing it must not resign.
    EXPECT_FALSE(alert.negativeButton());
    g.tap(alert.positiveButton());
    g.advance(400ms);
    EXPECT_EQ(g.asked.resigns, 0);

    // A second screen whose game is still in play. Here the same item asks first, and the positive
    // button carries out the resignation.
    EndGameScreen h(true, {blue, red});
    h.pressMore();
    h.shot("moreMenuOnline");
    h.pressMenuItem(GameSceneEndGame::resignItem);
    auto& a = h.app->alertView();
    ASSERT_TRUE(a.currentAlertView());
    EXPECT_EQ(a.currentAlertViewMessage(), std::optional<std::string>(h.text("resignMessage")));
    h.advance(400ms);
    h.tap(a.positiveButton());
    EXPECT_EQ(h.asked.resigns, 1);
}

TEST(MoreMenu, StatisticsOfAMatchInPlayAndOfOneWithOnePlayerLeft) {
    EndGameScreen g(true, {blue, red});
    g.pressMore();
    g.pressMenuItem(GameSceneEndGame::statsItem);
    EXPECT_EQ(g.statsTitle(), g.text("MATCH STATS"));
    auto* message = dynamic_cast<platform::TextObject*>(findNamed(*g.matchStats.currentAlertView(), "message"));
    // Two seats make two games, so the text says 1 of 2.
    EXPECT_EQ(message->text(), formatText(g.text("Currently playing game %s of %s"), {"1", "2"}));
    g.closeStats();
    // The match record itself isn't marked as over; having one player left is enough to change the
    // title.
    g.playersLeft = 1;
    g.scene->seams().showMatchStats(*g.scene, blue);
    EXPECT_EQ(g.statsTitle(), g.text("MATCH OVER"));
}

TEST(MoreMenu, RefreshWaitsForNoAdvanceAndTheChatMarkerFollowsTheReadFlag) {
    EndGameScreen g(true, {blue, red});
    // Set by hand to act as an advance under way. A refresh at that time could bring in a record
    // from before the advance, so the item does nothing.
    g.app->appState().userIsCurrentlyMovingToNextGame = true;
    g.pressMore();
    g.pressMenuItem(GameSceneEndGame::refreshItem);
    EXPECT_EQ(g.asked.fetches, 0);
    g.app->appState().userIsCurrentlyMovingToNextGame = false;
    // The earlier press closed the menu, so it has to be opened again.
    g.pressMore();
    g.pressMenuItem(GameSceneEndGame::refreshItem);
    EXPECT_EQ(g.asked.fetches, 1);

    auto* marker = g.scene->newChatMessageMarker();
    ASSERT_TRUE(marker);
    // Starts hidden, so the marker can become visible only through the update.
    marker->setAlpha(0);
    g.scene->seams().updateNewChatMessageMarker(*g.scene);
    ASSERT_TRUE(g.asked.pendingChat);
    InGameChat chat;
    // Red has read the chat and Blue, the viewer, has not. The marker must follow the viewer's own
    // entry, as going by Red's would keep it hidden.
    chat.readBy = {{blue, false}, {red, true}};
    g.asked.pendingChat(chat);
    g.advance(400ms);
    EXPECT_DOUBLE_EQ(marker->alpha(), 1);
    g.scene->seams().updateNewChatMessageMarker(*g.scene);
    // Sent while the marker is visible, so a failure treated as "read" would show up as alpha 0.
    g.asked.pendingChat(std::nullopt);  // a failed fetch changes nothing
    g.advance(400ms);
    EXPECT_DOUBLE_EQ(marker->alpha(), 1);
    g.scene->seams().updateNewChatMessageMarker(*g.scene);
    chat.readBy[blue] = true;
    g.asked.pendingChat(chat);
    g.advance(400ms);
    EXPECT_DOUBLE_EQ(marker->alpha(), 0);
}

TEST(MoreMenu, RulesReadTheDocumentsCopyElseTheShippedOne) {
    EndGameScreen g(false, {blue, red});
    auto& doc = g.app->textDocumentDisplayModalView();
    // Both copies share this name, built from the device's locale; the document folder is looked
    // at before the shipped resources.
    const std::string file = "rules_" + g.app->localizedStrings().deviceLocale() + ".txt";
    const auto shipped = g.app->files().readResource("TextDocs/" + file);
    ASSERT_TRUE(shipped) << "the game ships its rules";
    g.pressMore();
    g.pressMenuItem(GameSceneEndGame::rulesItem);
    ASSERT_TRUE(doc.currentView()) << "the shipped rules open";
    ASSERT_FALSE(doc.currentView()->paragraphs().empty());
    // rfind with start 0 can match only at the beginning, so this checks that the first paragraph
    // is how the shipped text starts.
    EXPECT_EQ(shipped->rfind(doc.currentView()->paragraphs().front()->text(), 0), 0u);
    doc.currentView()->hide();
    g.advance(1000ms);
    ASSERT_FALSE(doc.currentView());
    // Writing the file after the shipped rules were shown also proves that the source is chosen
    // anew at each opening.
    ASSERT_TRUE(g.app->files().writeDocument(file, "Lay words on the board."));
    g.pressMore();
    g.pressMenuItem(GameSceneEndGame::rulesItem);
    ASSERT_TRUE(doc.currentView());
    ASSERT_FALSE(doc.currentView()->paragraphs().empty());
    EXPECT_EQ(doc.currentView()->paragraphs().front()->text(), "Lay words on the board.");
}

// Compares the report with a stored text, then checks the three things writing it leaves behind:
// the document, one mail with attachments, and the screen's picture.
TEST(MoreMenu, DebugReportNamesTheTilesAndGoesToTheDevelopersByMail) {
    EndGameScreen g(false, {blue, red});
    g.app->defaults().debugModeEnabled = true;
    const std::string text = g.endGame().debugReportText();
    const char* golden = std::getenv("WD_SOURCE_DIR");
    // Must come before the path is built, because constructing a path from a null pointer is
    // undefined.
    ASSERT_TRUE(golden);
    const auto path = std::filesystem::path(golden) / "tests/ui/golden/debugGameState.txt";
    // With WD_UPDATE_GOLDEN set the stored text is rewritten first, so the comparison then passes
    // by itself. The temporary stream closes at the end of this statement, which gets the text
    // onto disk before it is read back.
    if (std::getenv("WD_UPDATE_GOLDEN")) std::ofstream(path) << text;
    std::ifstream in(path);
    // The extra parentheses keep this from being parsed as a function declaration. A missing file
    // gives an empty string, so the comparison fails.
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, expected);
    ASSERT_TRUE(g.endGame().writeDebugReport());
    EXPECT_EQ(g.app->files().readDocument(GameSceneEndGame::debugReportFile), std::optional<std::string>(text));
    // The report went to the developers as a mail with the text attached.
    std::vector<std::filesystem::path> mails;
    for (const auto& e : std::filesystem::directory_iterator(g.app->outboxDirectory())) mails.push_back(e.path());
    // Exactly one, so the mail opened next has to be the report's.
    ASSERT_EQ(mails.size(), 1u);
    std::ifstream mailIn(mails[0]);
    const std::string mail((std::istreambuf_iterator<char>(mailIn)), std::istreambuf_iterator<char>());
    EXPECT_NE(mail.find("Subject: Debug Game State"), std::string::npos);
    EXPECT_NE(mail.find(GameSceneEndGame::debugReportFile), std::string::npos) << "the report is attached";
    EXPECT_NE(mail.find(GameSceneEndGame::screenShotFile), std::string::npos) << "the screen's picture is attached";
    std::ifstream shot(g.app->files().documentPath(GameSceneEndGame::screenShotFile), std::ios::binary);
    // Zeroed, so a missing or short picture fails the comparison with defined bytes. The length 3
    // is passed below because the array has no terminator.
    char magic[3] = {};
    shot.read(magic, 3);
    EXPECT_EQ(std::string(magic, 3), std::string("\xFF\xD8\xFF")) << "a JPEG picture";
}

}  // namespace wd

// The match list as a player meets it: opened with PLAY ON from the main menu, its sections
// and rows, a row tapped through real hit testing to open its match or its challenge, the
// swipe and the delete button, the empty-list alert, pull to refresh, and the pictures of
// the list with 0, 1 and 12 matches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/screen/GameScene.h"
#include "screens/MainMenuScene.h"
#include "screens/MatchListScene.h"
#include "support/AppBackends.h"
#include "support/AppTouches.h"
#include "support/ModalHarness.h"
#include "support/TestApplication.h"
#include "support/TwoPlayerMatch.h"
#include "ui/ActivitySpinner.h"
#include "ui/AlertView.h"
#include "ui/ProgressHUD.h"

using platform::Millis;
using wd::MatchListScene;
using wd::testing::ScriptedTransport;

namespace {

using wdtest::scriptedBackend;

// Tests put their matches and login in place first and then call openFromMenu, so that the list
// finds them when it builds its rows. As in the menu's fixture, the transport pointer must be
// declared before the app that fills it.
struct MatchList : ::testing::Test {
    ScriptedTransport* transport = nullptr;
    wdtest::TestApplication app{800, 1200, scriptedBackend(transport)};

    void wait(Millis by) { app->advance(by); }
    static platform::Point centreOf(const platform::DisplayObject& o) { return wdtest::centreOf(o); }
    void tapAt(platform::Point p, Millis hold = Millis{50}) { wdtest::tapAt(*app, p, hold); }
    void tap(const platform::DisplayObject& o) { wdtest::tapOn(*app, o); }
    void drag(platform::Point from, platform::Point to, int steps = 8) { wdtest::dragFromTo(*app, from, to, steps); }
    // A username alone does not count as logged in; the session token is needed too.
    void logIn() {
        app->user().loggedInUser.username = "ann";
        app->user().loggedInUser.objectId = "u-ann";
        app->parse().setSessionToken("r:ann");
    }
    // Ann (Red) against Bob (Blue), online, Ann to move, saved `minutesAgo` minutes ago.
    wd::MatchState online(const std::string& id, int minutesAgo = 60) {
        // Counted back on the app's own clock, so the time left in a row does not depend on the
        // machine's clock. The default 60 means 3600 seconds ago.
        wd::MatchState m = wdtest::annAgainstBob(id, app->clock().unixTime() - minutesAgo * 60);
        // Two different scores, so a row that mixed up the players would show the wrong one.
        m.games["1"].scoreFor("Red").score = 12;
        m.games["1"].scoreFor("Blue").score = 7;
        return m;
    }
    // A pass-and-play match in the local store (the list's fetch merges it in).
    wd::MatchState storePassAndPlay(const std::string& id, int players = 2) {
        // Makes one game per player, each started by and waiting for a different colour: with
        // three players game "1" is Red's, "2" Yellow's and "3" Blue's. At most four players, as
        // there are four colours.
        wd::MatchState m;
        m.objectId = id;
        m.matchType = wd::passAndPlay;
        m.lastSaved = app->clock().unixTime();
        const char* colors[] = {"Red", "Yellow", "Blue", "Green"};
        m.games.clear();
        for (int i = 0; i < players; ++i) {
            wd::MatchPlayer p;
            p.username = std::string("player ") + std::to_string(i + 1);
            p.color = colors[i];
            m.players[colors[i]] = p;
            wd::MatchGame g;
            g.firstTurnPlayer = g.currentPlayerColor = colors[i];
            m.games[std::to_string(i + 1)] = g;
        }
        // Saved in the store and also put in the manager's list, so the row does not depend on
        // when the fetch merges the stored matches. A delete has to clear both places.
        EXPECT_TRUE(app->databaseManager().savePassAndPlayMatchState(m.toJson()).ok());
        app->gameManager().listOfMatches[id] = m;
        return m;
    }
    // The id must be set, since it is read without a check. A match with an id already in the list
    // replaces the old one.
    void put(const wd::MatchState& m) { app->gameManager().listOfMatches[*m.objectId] = m; }
    // PLAY ON on the main menu, as a player taps it.
    void openFromMenu() {
        // A failed ASSERT in this helper ends the helper alone; the test goes on after the call.
        auto* menu = dynamic_cast<wd::MainMenuScene*>(app->sceneManager().scene(wd::MainMenuScene::sceneName));
        ASSERT_NE(menu, nullptr);
        // Waits out the refresh 1000 ms after the menu's show, so the tap meets a settled menu.
        wait(Millis{1100});
        // All tiles of the word share its name and any of them opens the list. The loop stops at
        // the first, or the later taps would land on a menu that is already leaving.
        for (const auto& t : menu->wordTiles())
            if (t->name() == "matches") {
                tap(*t);
                break;
            }
        wait(Millis{900});
        ASSERT_EQ(app->sceneManager().currentSceneName(), MatchListScene::sceneName);
    }
    MatchListScene& screen() {
        auto* s = dynamic_cast<MatchListScene*>(app->sceneManager().scene(MatchListScene::sceneName));
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // Null for an id without a row. The index is asked for anew each time because rows move when
    // the list is rebuilt. Tests scroll to a row far down before they ask for it.
    platform::GroupObject* row(const std::string& id) {
        const int r = screen().rowOf(id);
        return r < 0 ? nullptr : screen().tableView()->getRowAtIndex(r);
    }
    // Title rows and match rows share one table and are told apart by their parameters. The
    // pointer form of any_cast gives null for another type instead of throwing, so such rows are
    // skipped. Titles come out from top to bottom.
    std::vector<std::string> categoryTitles() {
        std::vector<std::string> out;
        auto* table = screen().tableView();
        for (int r = 0; r < table->getNumRows(); ++r) {
            const auto* p = std::any_cast<MatchListScene::RowParams>(table->rowParams(r));
            if (p && p->categoryTitle) out.push_back(*p->categoryTitle);
        }
        return out;
    }
    // Empty when no alert is up, so a comparison fails cleanly instead of reading a missing value.
    std::string alertMessage() { return app->alertView().currentAlertViewMessage().value_or(""); }
    std::string text(const char* key) { return app->localizedStrings().localize(key); }
    void shot(const std::string& name) {
        EXPECT_TRUE(app->renderer().writeStagePng(wdtest::ModalHarness::shotFolder() / (name + ".png")));
    }
};

// Nobody is logged in, so the alert's negative button leads to the login. The next test meets the
// same message logged in, where that button starts a new match.
TEST_F(MatchList, AnEmptyListAsksForALoginWhenNobodyIsLoggedIn) {
    openFromMenu();
    ASSERT_TRUE(app->alertView().currentAlertView());
    EXPECT_EQ(alertMessage(), text("noMatchesToListMessage"));
    shot("match-list-0");
    ASSERT_NE(app->alertView().negativeButton(), nullptr);
    tap(*app->alertView().negativeButton());
    // Time for the alert to close and the login dialog to come up after it.
    wait(Millis{700});
    EXPECT_TRUE(app->alertViewLogin().currentAlertView()) << "LOGIN opens the login dialog";
}

TEST_F(MatchList, AnEmptyListOffersANewMatchToALoggedInUserAndNoAlertWhileAnotherShows) {
    logIn();
    openFromMenu();
    ASSERT_TRUE(app->alertView().currentAlertView());
    EXPECT_EQ(alertMessage(), text("noMatchesToListMessage"));
    tap(*app->alertView().positiveButton());  // OK does nothing
    wait(Millis{600});
    // Another alert is up: the empty list only clears the rows.
    app->alertView().show(std::string("busy"), std::string("another alert"), std::nullopt, std::string("OK"));
    // This event makes the list rebuild itself, which is when it decides on the empty-list alert.
    app->eventBus().dispatchEvent(platform::Event(wd::GameManager::matchListsWereUpdated));
    EXPECT_EQ(alertMessage(), "another alert");
    EXPECT_EQ(app->alertView().queuedRequests(), 0u) << "the empty-list alert never queues";
    tap(*app->alertView().positiveButton());
    wait(Millis{600});
    // The same event with the other alert gone. That the alert now appears shows that the one in
    // front was all that held it back.
    app->eventBus().dispatchEvent(platform::Event(wd::GameManager::matchListsWereUpdated));
    ASSERT_TRUE(app->alertView().currentAlertView());
    ASSERT_NE(app->alertView().negativeButton(), nullptr);
    tap(*app->alertView().negativeButton());
    wait(Millis{1200});
    EXPECT_EQ(app->sceneManager().currentSceneName(), "newMatchScene");
    EXPECT_NE(app->sceneManager().scene(MatchListScene::sceneName), nullptr) << "the list stays loaded";
}

TEST_F(MatchList, MatchesWithoutAColourToMoveGetNoRowAndNoEmptyListAlert) {
    logIn();
    auto m = online("m1");
    // The match is still in the manager's list but gets no row. The alert goes by the list of
    // matches and not by the rows, so zero rows stay silent here.
    m.games["1"].currentPlayerColor.clear();
    put(m);
    openFromMenu();
    EXPECT_EQ(screen().tableView()->getNumRows(), 0);
    EXPECT_FALSE(app->alertView().currentAlertView());
    // While another screen is in front the empty list shows no alert either.
    app->gameManager().listOfMatches.clear();
    // Back leaves the list loaded behind the menu, so it can still hear the event below. Now the
    // list of matches really is empty, and what holds the alert back is that another screen is in
    // front.
    screen().backAction();
    wait(Millis{900});
    app->eventBus().dispatchEvent(platform::Event(wd::GameManager::matchListsWereUpdated));
    EXPECT_FALSE(app->alertView().currentAlertView());
}

TEST_F(MatchList, RowsComeInSectionsWithPlayersInTurnOrderAndTheTimeLeft) {
    logIn();
    // One match for each of four sections: Ann's turn, Bob's turn, finished, and pass-and-play.
    // There is no challenge, and the titles below show that a section without matches gets no
    // title.
    put(online("yours"));
    auto theirs = online("theirs");
    theirs.games["1"].currentPlayerColor = "Blue";
    put(theirs);
    auto done = online("done");
    done.matchOver = true;
    // Winners are given by username while the crown is named by colour, so the row has to find
    // that bob plays Blue.
    done.winners = {"bob"};
    put(done);
    storePassAndPlay("pp", 3);
    openFromMenu();
    EXPECT_EQ(categoryTitles(), (std::vector<std::string>{text("Your Move"), text("Their Move"), text("Pass & Play"),
                                                          text("Completed Matches")}));
    auto* yours = row("yours");
    ASSERT_NE(yours, nullptr);
    // Red first (the game's first turn), then Blue; the ring on the one to move.
    auto* red = wdtest::findNamed(*yours, "playerIcon:Red");
    auto* blue = wdtest::findNamed(*yours, "playerIcon:Blue");
    ASSERT_TRUE(red && blue);
    // The icons stand 140 apart, the first one starting at 60, so Blue's starts at 200.
    EXPECT_NEAR(blue->contentBounds().xMin - red->contentBounds().xMin, 140, 0.01);
    EXPECT_NEAR(red->contentBounds().xMin, 60, 0.01);
    EXPECT_TRUE(wdtest::findNamed(*yours, "ring:Red"));
    EXPECT_FALSE(wdtest::findNamed(*yours, "ring:Blue"));
    EXPECT_FALSE(wdtest::findNamed(*yours, "crown:Blue"));
    auto* score = dynamic_cast<platform::TextObject*>(wdtest::findNamed(*yours, "playerScore:Red"));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->text(), "12");
    auto* left = dynamic_cast<platform::TextObject*>(wdtest::findNamed(*yours, "timeLeft"));
    ASSERT_NE(left, nullptr);
    // The expected text comes from the manager, so this checks that the row shows the manager's
    // answer, not how that answer is worded.
    EXPECT_EQ(left->text(), app->gameManager().timeLeftToMoveForMatchState(app->gameManager().listOfMatches["yours"]));
    // The finished match: a crown for the winner, no ring, no time; pass-and-play: no time.
    auto* finished = row("done");
    ASSERT_NE(finished, nullptr);
    EXPECT_TRUE(wdtest::findNamed(*finished, "crown:Blue"));
    EXPECT_FALSE(wdtest::findNamed(*finished, "crown:Red"));
    EXPECT_FALSE(wdtest::findNamed(*finished, "ring:Red"));
    EXPECT_FALSE(wdtest::findNamed(*finished, "timeLeft"));
    // Scrolling with no time puts the row in place at once, before it is looked up on the next
    // line.
    screen().tableView()->scrollToIndex(screen().rowOf("pp"), Millis{0});
    ASSERT_NE(row("pp"), nullptr);
    EXPECT_FALSE(wdtest::findNamed(*row("pp"), "timeLeft"));
    EXPECT_TRUE(wdtest::findNamed(*row("pp"), "playerIcon:Yellow"));
}

TEST_F(MatchList, ALongNameIsCutWithDotsNarrowerThanTheRingAndAMargin) {
    logIn();
    auto m = online("m1");
    // Nineteen characters, too long for the room under an icon.
    m.players["Blue"].username = "bartholomewthegreat";
    put(m);
    openFromMenu();
    auto* name = dynamic_cast<platform::TextObject*>(wdtest::findNamed(*row("m1"), "playerName:Blue"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().ends_with("...")) << name->text();
    // 100 * 1.13 + 20 = 133, which stays below the 140 between two icons, so a cut name cannot run
    // into its neighbour's.
    EXPECT_LT(name->textWidth(), 100 * 1.13 + 20);
    shot("match-list-1");
}

TEST_F(MatchList, TappingARowOpensItsMatchInTheGameScreenWhoseBackReturnsToTheList) {
    storePassAndPlay("pp");
    openFromMenu();
    ASSERT_NE(row("pp"), nullptr);
    // The tap goes to the middle of the row's background, and hit testing has to bring it to the
    // row.
    tap(*wdtest::findNamed(*row("pp"), "cellBackground"));
    // Stops before the game screen has come up, to catch the indicator while it is still on.
    wait(Millis{350});
    EXPECT_TRUE(app->activityIndicator().isActive());
    wait(Millis{900});
    ASSERT_EQ(app->sceneManager().currentSceneName(), wd::GameScene::sceneName);
    auto* game = dynamic_cast<wd::GameScene*>(app->sceneManager().scene(wd::GameScene::sceneName));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->state().matchState->objectId, "pp");
    wait(Millis{2000});
    EXPECT_FALSE(app->activityIndicator().isActive()) << "the game screen turns it off";
    game->returnToMatchList();
    wait(Millis{1200});
    EXPECT_EQ(app->sceneManager().currentSceneName(), MatchListScene::sceneName);
    // The game screen is removed on the way back, unlike the list, which stays loaded when another
    // screen covers it.
    EXPECT_EQ(app->sceneManager().scene(wd::GameScene::sceneName), nullptr);
}

TEST_F(MatchList, AChallengeAsksFirstAndDeclineFetchesTheMatchUnderTheDeletingOverlay) {
    logIn();
    auto m = online("ch");
    // Ann plays Red, and her missing acceptance turns the match into a challenge. It then leaves
    // the "Your Move" section although the turn is hers.
    m.players["Red"].challengeAccepted = false;
    // This value is shown as the word for infinite and not as a number; the alert's text below is
    // searched for it.
    m.maxGuesses = 999999;
    put(m);
    openFromMenu();
    EXPECT_EQ(categoryTitles(), std::vector<std::string>{text("Challenges")});
    tap(*wdtest::findNamed(*row("ch"), "cellBackground"));
    wait(Millis{400});
    ASSERT_TRUE(app->alertView().currentAlertView());
    EXPECT_NE(alertMessage().find("Max Word Guesses: " + text("infinite")), std::string::npos) << alertMessage();
    EXPECT_EQ(app->sceneManager().currentSceneName(), MatchListScene::sceneName) << "nothing opens before ACCEPT";
    tap(*app->alertView().negativeButton());  // DECLINE
    wait(Millis{700});
    ASSERT_TRUE(app->alertView().currentAlertView());
    EXPECT_EQ(alertMessage(), text("declineChallengeMessage"));
    // Taken just before YES, so that fetches made while the list opened cannot pass for the
    // decline's own.
    const std::size_t before = transport->sent.size();
    tap(*app->alertView().positiveButton());  // YES
    wait(Millis{100});
    ASSERT_TRUE(app->progressHUD().currentProgressHUD());
    bool fetched = false;
    // Looks through all requests since the count and not just the first, so another request going
    // out alongside does not matter.
    for (std::size_t i = before; i < transport->sent.size(); ++i)
        fetched |= transport->sent[i].request.method == "GET" &&
                   transport->sent[i].request.url.find("classes/Games/ch") != std::string::npos;
    EXPECT_TRUE(fetched) << "the decline starts by fetching the match";
}

TEST_F(MatchList, AcceptingAChallengeOpensTheMatch) {
    logIn();
    auto m = online("ch");
    m.players["Red"].challengeAccepted = false;
    put(m);
    openFromMenu();
    tap(*wdtest::findNamed(*row("ch"), "cellBackground"));
    wait(Millis{400});
    tap(*app->alertView().positiveButton());  // ACCEPT
    wait(Millis{1500});
    EXPECT_EQ(app->sceneManager().currentSceneName(), wd::GameScene::sceneName);
    // Accepting notes the opponent's id, not Ann's own, among the recently played.
    EXPECT_EQ(app->user().loggedInUser.recentlyPlayed, std::vector<std::string>{"u-bob"});
}

TEST_F(MatchList, OnlyFinishedAndPassAndPlayRowsSwipeToADeleteThatRemovesExactlyThatMatch) {
    logIn();
    put(online("yours"));
    storePassAndPlay("pp1");
    storePassAndPlay("pp2");
    openFromMenu();
    // The row is looked up on each swipe, as an earlier one may have been rebuilt. The finger
    // moves 200 to the left at one height, so it is a swipe and not a scroll.
    const auto swipeLeft = [&](const std::string& id) {
        const auto c = centreOf(*wdtest::findNamed(*row(id), "cellBackground"));
        drag(c, {c.x - 200, c.y}, 4);
        wait(Millis{400});
    };
    swipeLeft("yours");
    // A running online match has a delete button object too, but the swipe must leave it hidden.
    EXPECT_FALSE(screen().deleteButton("yours")->isVisible());
    swipeLeft("pp1");
    auto* button = screen().deleteButton("pp1");
    ASSERT_TRUE(button->isVisible());
    // Fully out, the button ends at the right edge of the 800 wide stage.
    EXPECT_NEAR(button->contentBounds().xMax, 800, 0.5);
    // A tap on the row while its delete button shows does nothing.
    tapAt({200, centreOf(*wdtest::findNamed(*row("pp1"), "cellBackground")).y});
    wait(Millis{800});
    EXPECT_EQ(app->sceneManager().currentSceneName(), MatchListScene::sceneName);
    tap(*button);
    wait(Millis{400});
    ASSERT_TRUE(app->alertView().currentAlertView());
    EXPECT_EQ(alertMessage(), text("deleteMatchMessage"));
    tap(*app->alertView().positiveButton());  // DELETE
    // The delete is checked in two steps: first the row is gone, then after a further 1100 ms the
    // match has also left the manager's list and the store.
    wait(Millis{600});
    EXPECT_EQ(screen().rowOf("pp1"), -1) << "the row goes with the hook";
    EXPECT_NE(screen().rowOf("pp2"), -1);
    EXPECT_NE(screen().rowOf("yours"), -1);
    wait(Millis{1100});
    EXPECT_FALSE(app->gameManager().listOfMatches.count("pp1"));
    EXPECT_EQ(app->databaseManager().getAllStoredPassAndPlayMatches().count("pp1"), 0u);
    // The second pass-and-play match is there to show that the delete goes by id and does not
    // clear others of its kind.
    EXPECT_NE(screen().rowOf("pp2"), -1);
}

TEST_F(MatchList, TheDeletedRowHookRemovesTheRowOfThatIdEvenWithAStaleIndex) {
    logIn();
    put(online("a", 1));
    put(online("b", 2));
    put(online("c", 3));
    openFromMenu();
    // One title and three matches make four rows. Removing one match leaves three, as the title
    // still has matches under it.
    const int rows = screen().tableView()->getNumRows();
    // The index the manager was given belongs to an older build of the rows.
    app->gameManager().matchWasDeletedWithObjectIdFromRowIndex("b", screen().rowOf("a"));
    EXPECT_EQ(screen().tableView()->getNumRows(), rows - 1);
    EXPECT_NE(screen().rowOf("a"), -1);
    EXPECT_EQ(screen().rowOf("b"), -1);
    EXPECT_NE(screen().rowOf("c"), -1);
}

TEST_F(MatchList, PullingPastTheArmingPointRefreshesOnceTheListSpringsBack) {
    logIn();
    put(online("m1"));
    openFromMenu();
    wait(Millis{3100});  // past the fetch's 3 s limit
    const double n = app->defaults().navBarHeight;
    // Must come after the wait above, or a late request of the opening fetch would look like a
    // refresh.
    const std::size_t before = transport->sent.size();
    // A short pull only puts the arrow back.
    drag({400, 600}, {400, 700});
    wait(Millis{800});
    EXPECT_FALSE(screen().refreshIsArmed());
    EXPECT_EQ(transport->sent.size(), before);
    // A long one (the list follows the finger at half its way past the top) arms it.
    drag({400, 300}, {400, 300 + 2 * (n + 80)}, 12);
    // The list may already have sprung back by the end of the drag, in which case it is no longer
    // armed but the spinner runs. Either state shows that the pull counted.
    EXPECT_TRUE(screen().refreshIsArmed() || screen().spinner()->isRunning());
    wait(Millis{600});
    EXPECT_FALSE(screen().refreshIsArmed()) << "disarmed once back at the top";
    EXPECT_TRUE(screen().spinner()->isRunning());
    // The refresh starts from the top, so the place to return to afterwards is the top as well.
    EXPECT_EQ(screen().rememberedListPosition(), 0);
    // The spinner starts before the request goes out, so the fetch is looked for after this
    // further wait.
    wait(Millis{1100});
    bool fetched = false;
    for (std::size_t i = before; i < transport->sent.size(); ++i)
        fetched |= transport->sent[i].request.url.find("classes/Games") != std::string::npos;
    EXPECT_TRUE(fetched);
}

TEST_F(MatchList, TwelveMatchesFillTheListAndScroll) {
    logIn();
    for (int i = 0; i < 4; ++i) put(online("yours" + std::to_string(i), 60 * (i + 1)));
    for (int i = 0; i < 3; ++i) {
        auto m = online("theirs" + std::to_string(i), 200 * (i + 1));
        // Giving the turn to Bob's colour moves these three to "Their Move".
        m.games["1"].currentPlayerColor = "Blue";
        put(m);
    }
    auto ch = online("challenge");
    ch.players["Red"].challengeAccepted = false;
    // The third player starts as a copy of Bob. The name and colour must then be changed, and the
    // colour has to match the key it is stored under.
    ch.players["Yellow"] = ch.players["Blue"];
    ch.players["Yellow"].username = "carol_the_longest";
    ch.players["Yellow"].color = "Yellow";
    put(ch);
    auto done = online("done");
    done.matchOver = true;
    done.winners = {"ann"};
    put(done);
    storePassAndPlay("pp4", 4);
    storePassAndPlay("pp3", 3);
    storePassAndPlay("pp2", 2);
    openFromMenu();
    // 4 of Ann's, 3 of Bob's, 1 challenge, 1 finished and 3 pass-and-play make 12 matches, and all
    // five sections add a title row: 17.
    EXPECT_EQ(screen().tableView()->getNumRows(), 12 + 5);
    shot("match-list-12");
    // Scrolling down means a negative y. The end lies at content height less visible height: 1700
    // of rows in a 1000 high table would give -700.
    screen().tableView()->scrollToY(-(screen().tableView()->scrollHeight() - screen().tableView()->height()),
                                    Millis{0});
    wait(Millis{100});
    shot("match-list-12-end");
    // This row belongs to the last part of the list, so finding it shows that the scroll reached
    // the end.
    EXPECT_NE(row("pp2"), nullptr);
}

}  // namespace

// The opponent finder as a player meets it: opened from seat 2 of an online match on the
// new-match screen, its sections filled from the backend's answers, a search typed into its
// field, a row released to pick that user, the statistics button, a recently played row
// swiped away, the back key, and answers that come too late.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/PercentEncoding.h"
#include "platform/TextField.h"
#include "screens/MainMenuScene.h"
#include "screens/NewMatchScene.h"
#include "support/AppBackends.h"
#include "support/AppTouches.h"
#include "support/ModalHarness.h"
#include "support/TestApplication.h"
#include "ui/AddPlayerModalView.h"
#include "ui/AlertViewPlayerStats.h"
#include "ui/CustomButton.h"
#include "ui/NavigationBar.h"

using platform::Millis;
using wd::AddPlayerModalView;
using wd::NewMatchScene;
using wd::testing::ScriptedTransport;
using Section = wd::AddPlayerModalView::Section;

namespace {

using wdtest::scriptedBackend;

// Fixture whose tests start from openFinder(), which logs Ann in, walks from the main menu to the
// new-match screen and taps seat 2. The finder's two load requests then wait unanswered until
// answerLoads() looks them up from sentBefore on and answers them, so a test decides whether the
// answers come before or after something else.
struct Finder : ::testing::Test {
    // Has to stay declared before app: members are initialised in declaration order, and app's
    // initialiser hands this pointer to scriptedBackend to be filled in. The other way round, the
    // nullptr here would overwrite it.
    ScriptedTransport* transport = nullptr;
    wdtest::TestApplication app{800, 1200, scriptedBackend(transport)};

    void wait(Millis by) { app->advance(by); }
    static platform::Point centreOf(const platform::DisplayObject& o) { return wdtest::centreOf(o); }
    // The 50 ms default suits buttons, tiles and fields. Rows go through pressAndRelease instead,
    // which holds for 200 ms.
    void tapAt(platform::Point p, Millis hold = Millis{50}) { wdtest::tapAt(*app, p, hold); }
    void tap(const platform::DisplayObject& o) { wdtest::tapOn(*app, o); }
    // Rests on the row past the press delay, then lifts: "press" then "release".
    void pressAndRelease(const platform::DisplayObject& o) { wdtest::tapOn(*app, o, Millis{200}); }
    AddPlayerModalView& finder() { return app->addPlayerModalView(); }
    // Looks the scene up anew on each call, so no test keeps a pointer to it while scenes change.
    NewMatchScene& screen() {
        auto* s = dynamic_cast<NewMatchScene*>(app->sceneManager().scene(NewMatchScene::sceneName));
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // The requests sent since `from` whose URL holds `part`.
    std::vector<platform::RequestId> requests(const std::string& part, std::size_t from = 0) {
        // The ids come back in the order of sending, so [0] is the oldest match. Taking
        // transport->sent.size() before an action and passing it as `from` leaves out everything
        // sent earlier.
        std::vector<platform::RequestId> out;
        for (std::size_t i = from; i < transport->sent.size(); ++i)
            if (transport->sent[i].request.url.find(part) != std::string::npos) out.push_back(transport->sent[i].id);
        return out;
    }
    // The id is made from the name: user("rob") has the id "id-rob". That is what ties the answers
    // to the recentlyPlayed ids set in openFinder().
    static std::string user(const std::string& name, bool kickstarter = false) {
        return R"({"objectId":"id-)" + name + R"(","username":")" + name + R"(","wantsRandomOpponents":true,"wins":3,"isKickstarter":)" +
               (kickstarter ? "true" : "false") + "}";
    }
    // Ann, logged in with three recently played opponents, on the new-match screen; seat 2 tapped.
    void openFinder() {
        app->user().loggedInUser.username = "ann";
        app->user().loggedInUser.objectId = "u-ann";
        // The swipe test relies on these ids and on their order: with rita removed it expects
        // exactly id-rob, id-ray.
        app->user().loggedInUser.recentlyPlayed = std::vector<std::string>{"id-rita", "id-rob", "id-ray"};
        app->parse().setSessionToken("r:ann");
        app->databaseManager().userDefaultsUpdateValueWithKey(std::string("true"), NewMatchScene::viewedHelperKey);
        auto* menu = dynamic_cast<wd::MainMenuScene*>(app->sceneManager().scene(wd::MainMenuScene::sceneName));
        ASSERT_NE(menu, nullptr);
        wait(Millis{1100});
        // The loop ends at the tap, because the tap leaves the menu that owns these tiles.
        for (const auto& t : menu->wordTiles())
            if (t->name() == "new") {
                tap(*t);
                break;
            }
        wait(Millis{900});
        ASSERT_EQ(app->sceneManager().currentSceneName(), NewMatchScene::sceneName);
        // Taken once the new-match screen is up and just before the seat is tapped, so requests
        // made on the way here are not mistaken for the finder's own. answerLoads() insists on
        // exactly one of each kind.
        sentBefore = transport->sent.size();
        // Seat buttons count from 1 but setup().seats counts from 0, so this seat is seats[1] in
        // the checks below.
        tap(*screen().seatButton(2));
        wait(Millis{900});
        ASSERT_NE(finder().currentView(), nullptr);
    }
    // Works on the request log and not on the finder, so it can also be called after the finder
    // has closed. Rita is the one backer, and Ann is put among the random players so that a test
    // can see her filtered out.
    void answerLoads() {
        const auto recent = requests("/users?", sentBefore);
        ASSERT_EQ(recent.size(), 1u);
        transport->answer(recent[0], 200,
                          R"({"results":[)" + user("rita", true) + "," + user("rob") + "," + user("ray") + "]}");
        const auto random = requests("functions/getRandomPlayers", sentBefore);
        ASSERT_EQ(random.size(), 1u);
        transport->answer(random[0], 200, R"({"result":[)" + user("ann") + "," + user("zed") + "," + user("yan") + "]}");
        wait(Millis{100});
    }
    // Turns the finder's -1 for "no such row" into null. Ask again after the table changes, since
    // a row's index may shift when another row goes.
    platform::GroupObject* rowOf(const std::string& name) {
        const int r = finder().rowOf(name);
        return r < 0 ? nullptr : finder().tableView()->getRowAtIndex(r);
    }
    std::size_t sentBefore = 0;
};

TEST_F(Finder, OpensFromSeatTwoWithRecentlyPlayedAndRandomPlayersAndPicksAReleasedRow) {
    openFinder();
    // The recently played query asks for those ids; the random call goes without parameters.
    const auto recent = requests("/users?", sentBefore);
    ASSERT_EQ(recent.size(), 1u);
    // Request ids count from 1 in the order of sending, so the request with id n is sent[n - 1].
    // The URL is decoded first because the JSON condition travels percent-encoded.
    EXPECT_NE(platform::percentDecode(transport->sent[recent[0] - 1].request.url).find(R"({"objectId":"id-rob"})"),
              std::string::npos);
    answerLoads();
    EXPECT_EQ(finder().users(Section::recentlyPlayed).size(), 3u);
    ASSERT_EQ(finder().users(Section::randomPlayers).size(), 2u) << "the user is never a random opponent";
    // Dropping Ann keeps the order of the answer: ann, zed, yan becomes zed, yan.
    EXPECT_EQ(finder().users(Section::randomPlayers)[0].username, "zed");
    ASSERT_NE(rowOf("rita"), nullptr);
    EXPECT_NE(finder().backerBadge(finder().rowOf("rita")), nullptr);
    EXPECT_EQ(finder().backerBadge(finder().rowOf("rob")), nullptr);
    EXPECT_TRUE(app->renderer().writeStagePng(wdtest::ModalHarness::shotFolder() / "opponent-finder.png"));
    // The row is touched through its name text, clear of the row's own buttons.
    pressAndRelease(*wdtest::findNamed(*rowOf("zed"), "username"));
    wait(Millis{1000});
    EXPECT_EQ(finder().currentView(), nullptr) << "the finder slid out";
    EXPECT_EQ(screen().setup().seats[1].username, "zed");
    EXPECT_EQ(screen().setup().seats[1].objectId, "id-zed");
    EXPECT_EQ(screen().seatLabel(2)->text(), "zed");
}

TEST_F(Finder, ASearchIsTrimmedAndLowerCasedAndAnOlderAnswerNeverReplacesANewerOne) {
    openFinder();
    answerLoads();
    tap(*finder().searchField());
    wait(Millis{400});
    EXPECT_GT(finder().navigationBar()->rightButton()->alpha(), 0.0) << "the keyboard button comes in";
    const std::size_t from = transport->sent.size();
    // Each textInput call is one edit and sends one search. "  Bo" leaves "bo" in the field, and
    // the "B" that follows makes it "bob", which gives the two requests counted below.
    app->textInput("  Bo");
    EXPECT_EQ(finder().searchField()->text(), "bo");
    app->textInput("B");
    EXPECT_EQ(finder().searchField()->text(), "bob");
    const auto searches = requests("/users?", from);
    ASSERT_EQ(searches.size(), 2u);
    const std::string second = platform::percentDecode(transport->sent[searches[1] - 1].request.url);
    EXPECT_NE(second.find(R"({"username":"bob"})"), std::string::npos) << second;
    EXPECT_NE(second.find("limit=5"), std::string::npos) << second;
    // The newer answer first, then the older: the newer stays.
    transport->answer(searches[1], 200, R"({"results":[)" + user("bob") + "]}");
    // This answer holds two users, so had it been accepted the section would have two entries
    // instead of one.
    transport->answer(searches[0], 200, R"({"results":[)" + user("boris") + "," + user("bobby") + "]}");
    wait(Millis{50});
    ASSERT_EQ(finder().users(Section::searchResults).size(), 1u);
    EXPECT_EQ(finder().users(Section::searchResults)[0].username, "bob");
    EXPECT_EQ(finder().rowOf("boris"), -1);
    ASSERT_NE(rowOf("bob"), nullptr);
    // Picking yourself through a search is refused by the screen.
    const std::size_t more = transport->sent.size();
    // A fresh mark is needed because the two earlier searches match "/users?" as well. The
    // scripted answer is Ann whatever the field now says.
    app->textInput("x");
    transport->answer(requests("/users?", more).at(0), 200, R"({"results":[)" + user("ann") + "]}");
    wait(Millis{50});
    app->keyboard().setKeyboardFocus(nullptr);
    pressAndRelease(*wdtest::findNamed(*rowOf("ann"), "username"));
    wait(Millis{1000});
    // The refusal leaves the seat without an id, and the player learns of it through the alert.
    EXPECT_FALSE(screen().setup().seats[1].objectId);
    EXPECT_EQ(app->alertView().currentAlertViewMessage(),
              app->localizedStrings().localize("cannotPlayYourselfMessage"));
}

TEST_F(Finder, TheStatsButtonOpensTheCardAndWhileItShowsARowPicksNobody) {
    openFinder();
    answerLoads();
    tap(*finder().statsButton(finder().rowOf("rob")));
    wait(Millis{500});
    EXPECT_EQ(app->finderStatsCard().openCount(), 1u);
    EXPECT_TRUE(finder().statsCardIsShowing());
    // The card is in front: a press and release where a row lies picks nobody.
    pressAndRelease(*wdtest::findNamed(*rowOf("ray"), "username"));
    wait(Millis{1000});
    EXPECT_NE(finder().currentView(), nullptr);
    EXPECT_FALSE(screen().setup().seats[1].objectId);
    // The OK button is looked up within the card's own front view, so the tap cannot go to a
    // button of the finder.
    auto* ok = wdtest::findNamed(*app->finderStatsCard().frontView(), "okButton");
    ASSERT_NE(ok, nullptr);
    tap(*ok);
    wait(Millis{500});
    EXPECT_FALSE(finder().statsCardIsShowing());
    EXPECT_NE(finder().currentView(), nullptr) << "the card's OK leaves the finder open";
}

TEST_F(Finder, SwipingARecentlyPlayedRowOffersDeleteWhichRemovesOnlyThatId) {
    openFinder();
    answerLoads();
    // A random player's row shows no delete button.
    auto swipe = [&](const std::string& name) {
        // The finger starts 200 to the right of the name's centre and moves left by 50 every 16
        // ms: +150, +100, +50, 0. It lifts where the last move ended, with y unchanged throughout,
        // so the gesture is purely horizontal.
        const auto c = centreOf(*wdtest::findNamed(*rowOf(name), "username"));
        app->stage().touch(platform::TouchPhase::Began, c.x + 200, c.y);
        for (int i = 1; i <= 4; ++i) {
            wait(Millis{16});
            app->stage().touch(platform::TouchPhase::Moved, c.x + 200 - 50 * i, c.y);
        }
        app->stage().touch(platform::TouchPhase::Ended, c.x, c.y);
        wait(Millis{400});
    };
    swipe("zed");
    // The row has a delete button object all the same; what the section decides is whether a swipe
    // shows it.
    EXPECT_FALSE(finder().deleteButton(finder().rowOf("zed"))->isVisible());
    swipe("rita");
    auto* button = finder().deleteButton(finder().rowOf("rita"));
    ASSERT_TRUE(button->isVisible());
    EXPECT_LT(finder().backerBadge(finder().rowOf("rita"))->alpha(), 0.01) << "the badge fades out";
    const std::size_t from = transport->sent.size();
    tap(*button);
    // The local list changes without waiting for the backend, whose answer to the save is never
    // given here.
    EXPECT_EQ(app->user().loggedInUser.recentlyPlayed, (std::vector<std::string>{"id-rob", "id-ray"}));
    EXPECT_EQ(finder().rowOf("rita"), -1);
    EXPECT_NE(finder().rowOf("rob"), -1);
    EXPECT_NE(finder().rowOf("ray"), -1);
    bool saved = false;
    // Other requests may follow the tap too, so any PUT that carries a remaining id counts as the
    // save.
    for (std::size_t i = from; i < transport->sent.size(); ++i)
        saved |= transport->sent[i].request.method == "PUT" && transport->sent[i].request.body.find("id-rob") != std::string::npos;
    EXPECT_TRUE(saved) << "the list is written to the user record";
}

TEST_F(Finder, TheBackKeyClosesTheFinderBeforeTheScreenAndLateAnswersTouchNothing) {
    openFinder();
    // The first back key is used up by the open finder, and only the second one, below, leaves the
    // screen.
    app->key({.phase = platform::KeyPhase::Down, .keyName = "back"});
    wait(Millis{1000});
    EXPECT_EQ(finder().currentView(), nullptr);
    EXPECT_EQ(app->sceneManager().currentSceneName(), NewMatchScene::sceneName);
    // The loads answer after it closed.
    answerLoads();
    EXPECT_TRUE(finder().users(Section::randomPlayers).empty());
    EXPECT_TRUE(finder().users(Section::recentlyPlayed).empty());
    app->key({.phase = platform::KeyPhase::Down, .keyName = "back"});
    wait(Millis{1000});
    EXPECT_EQ(app->sceneManager().currentSceneName(), wd::MainMenuScene::sceneName);
}

}  // namespace

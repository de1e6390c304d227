// Two players' applications against the local backend, driven by taps: Ann makes an online
// match from NEW MATCH, finds Bob with the opponent finder's search and presses Play; Bob
// opens PLAY ON, finds the challenge in the match list and accepts it, which opens the match
// in his game screen.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "game/screen/GameScene.h"
#include "platform/TextField.h"
#include "screens/MainMenuScene.h"
#include "screens/MatchListScene.h"
#include "screens/NewMatchScene.h"
#include "support/AppBackends.h"
#include "support/AppTouches.h"
#include "support/BackendAccounts.h"
#include "support/BackendClient.h"
#include "support/ModalHarness.h"
#include "support/TestApplication.h"
#include "ui/AddPlayerModalView.h"
#include "ui/CustomButton.h"
#include "ui/Toolbar.h"

using Json = nlohmann::json;
using platform::Millis;

namespace {

// Each player gets a whole application, and both talk to one server and run only the frames the
// test asks for. config is kept as a member because device() needs its address and keys after
// SetUp.
class MatchListOnBackend : public ::testing::Test {
protected:
    void SetUp() override {
        config = wdtest::BackendConfig::fromEnvironment();
        if (!config) GTEST_SKIP() << "no local backend: run scripts/backend start and eval \"$(scripts/backend env)\"";
        client = std::make_unique<wdtest::BackendClient>(*config);
        accounts = std::make_unique<wdtest::BackendAccounts>(*client);
    }
    // A device logged in as the account, its clock at the real time.
    std::unique_ptr<wdtest::TestApplication> device(const wdtest::Account& a) {
        auto t = std::make_unique<wdtest::TestApplication>(
            800, 1200, wdtest::networkBackend(),
            std::vector<std::pair<std::string, std::string>>{{"parseServerURL", config->serverUrl},
                                                             {"parseAppId", config->appId},
                                                             {"parseAPIKey", config->apiKey}});
        wd::Application& app = **t;
        app.manualClock()->setUnixStart(static_cast<std::int64_t>(std::time(nullptr)));
        // The login dialog is skipped: the record is fetched from the server and the token comes
        // from sign-up. Both are in place before the first frames run below.
        app.user().loggedInUser = wd::UserRecord::fromJson(accounts->userRecord(a));
        app.parse().setSessionToken(a.token);
        app.databaseManager().userDefaultsUpdateValueWithKey(std::string("true"),
                                                             wd::NewMatchScene::viewedHelperKey);
        app.advance(Millis{1200});
        return t;
    }
    // ASSERT_NE returns from this helper, so a control that was not found is a reported failure
    // and not a null dereference.
    static void tap(wd::Application& app, const platform::DisplayObject* o, Millis hold = Millis{50}) {
        ASSERT_NE(o, nullptr);
        wdtest::tapOn(app, *o, hold);
    }
    template <class F>
    static bool waitFor(wd::Application& app, F done) {
        // At most 900 steps of 17 ms are taken, 15.3 s of the application's time. done is asked
        // before each step and again at the end, so it should have no side effects, and a
        // condition met by the last step still counts.
        for (int i = 0; i < 900 && !done(); ++i) app.advance(Millis{17});
        return done();
    }
    static void menuWord(wd::Application& app, const std::string& word) {
        auto* menu = dynamic_cast<wd::MainMenuScene*>(app.sceneManager().scene(wd::MainMenuScene::sceneName));
        ASSERT_NE(menu, nullptr);
        // A word without a tile taps nothing, and the caller's wait for the next scene then fails.
        // The loop is left right after the tap, as the tap may change the menu whose tiles it
        // walks.
        for (const auto& t : menu->wordTiles())
            if (t->name() == word) {
                tap(app, t.get());
                break;
            }
    }

    std::optional<wdtest::BackendConfig> config;
    std::unique_ptr<wdtest::BackendClient> client;
    std::unique_ptr<wdtest::BackendAccounts> accounts;
};

TEST_F(MatchListOnBackend, TheChallengedPlayerAcceptsFromTheMatchList) {
    const wdtest::Account ann = accounts->signUp("mlann"), bob = accounts->signUp("mlbob");
    auto annDevice = device(ann);
    wd::Application& a = **annDevice;

    // Ann: NEW MATCH, seat 2, the search finds Bob, a press and release picks him, Play.
    menuWord(a, "new");
    ASSERT_TRUE(waitFor(a, [&] { return a.sceneManager().currentSceneName() == wd::NewMatchScene::sceneName; }));
    a.advance(Millis{700});
    auto* newMatch = dynamic_cast<wd::NewMatchScene*>(a.sceneManager().scene(wd::NewMatchScene::sceneName));
    ASSERT_NE(newMatch, nullptr);
    // No match type has been chosen yet, so this checks the one the screen opens with.
    ASSERT_EQ(newMatch->setup().matchType, wd::turnBasedPlay);
    tap(a, newMatch->seatButton(2));
    wd::AddPlayerModalView& finder = a.addPlayerModalView();
    ASSERT_TRUE(waitFor(a, [&] { return finder.currentView() && finder.searchField(); }));
    a.advance(Millis{900});
    tap(a, finder.searchField());
    a.textInput(bob.username);
    ASSERT_TRUE(waitFor(a, [&] { return finder.rowOf(bob.username) >= 0; }));
    a.keyboard().setKeyboardFocus(nullptr);
    a.advance(Millis{300});
    // Looked up again because frames have run since the wait, and the row may have moved.
    const int row = finder.rowOf(bob.username);
    tap(a, wdtest::findNamed(*finder.tableView()->getRowAtIndex(row), "username"), Millis{200});
    ASSERT_TRUE(waitFor(a, [&] { return finder.currentView() == nullptr; }));
    // Seat buttons count from 1 and seats from 0, so seatButton(2) fills seats[1].
    EXPECT_EQ(newMatch->setup().seats[1].objectId, bob.id);
    tap(a, newMatch->toolbar()->button(4));
    ASSERT_TRUE(waitFor(a, [&] { return a.sceneManager().currentSceneName() == wd::GameScene::sceneName; }));
    auto* annGame = dynamic_cast<wd::GameScene*>(a.sceneManager().scene(wd::GameScene::sceneName));
    ASSERT_NE(annGame, nullptr);
    // This is a copy, used further down to find the same match on Bob's device.
    const auto matchId = annGame->state().matchState->objectId;
    ASSERT_TRUE(matchId && !matchId->empty());
    // Ann's requests should be answered before Bob's device starts, or his list could be fetched
    // without the challenge.
    waitFor(a, [&] { return !a.http().busy() && a.parse().pendingRequestCount() == 0; });

    // Bob: PLAY ON; the challenge is the list's only row; ACCEPT opens it.
    auto bobDevice = device(bob);
    wd::Application& b = **bobDevice;
    menuWord(b, "matches");
    ASSERT_TRUE(waitFor(b, [&] { return b.sceneManager().currentSceneName() == wd::MatchListScene::sceneName; }));
    auto* list = dynamic_cast<wd::MatchListScene*>(b.sceneManager().scene(wd::MatchListScene::sceneName));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor(b, [&] { return list->rowOf(*matchId) >= 0; }));
    b.advance(Millis{700});
    EXPECT_TRUE(b.renderer().writeStagePng(wdtest::ModalHarness::shotFolder() / "match-list-challenge-backend.png"));
    // The pointer form of any_cast gives null for a row of another type instead of throwing, and
    // categoryTitle can be empty, so both are checked before use.
    const auto* params = std::any_cast<wd::MatchListScene::RowParams>(list->tableView()->rowParams(0));
    ASSERT_TRUE(params && params->categoryTitle);
    EXPECT_EQ(*params->categoryTitle, b.localizedStrings().localize("Challenges"));
    tap(b, wdtest::findNamed(*list->tableView()->getRowAtIndex(list->rowOf(*matchId)), "cellBackground"));
    ASSERT_TRUE(waitFor(b, [&] { return b.alertView().currentAlertView() != nullptr; }));
    b.advance(Millis{400});
    // value_or turns a missing message into an empty text, in which the search finds nothing.
    EXPECT_NE(b.alertView().currentAlertViewMessage().value_or("").find("Board Size: 11 x 11"), std::string::npos);
    tap(b, b.alertView().positiveButton());  // ACCEPT
    ASSERT_TRUE(waitFor(b, [&] { return b.sceneManager().currentSceneName() == wd::GameScene::sceneName; }));
    auto* bobGame = dynamic_cast<wd::GameScene*>(b.sceneManager().scene(wd::GameScene::sceneName));
    ASSERT_NE(bobGame, nullptr);
    EXPECT_EQ(bobGame->state().matchState->objectId, matchId);
    waitFor(b, [&] { return !b.http().busy() && b.parse().pendingRequestCount() == 0; });
    // Accepting puts Ann into Bob's list on the device and on the server. The second check needs
    // the wait above, which lets that save be answered.
    EXPECT_EQ(b.user().loggedInUser.recentlyPlayed, std::vector<std::string>{ann.id});
    EXPECT_EQ(accounts->userRecord(bob)["recentlyPlayed"], Json::array({ann.id}));
}

}  // namespace

// The whole application over a scripted backend: the modules it builds at start-up, the
// stored user's refresh on start and resume, and the main menu's login button that opens
// the login dialog and logs in, after which the menu shows its logout button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/TextField.h"
#include "support/ModalHarness.h"
#include "support/AppBackends.h"
#include "support/TestApplication.h"

using Json = nlohmann::json;
using platform::Millis;
using wd::testing::ScriptedTransport;

namespace {

// Runs the whole application over a transport that records requests and lets the test give the
// answers, so refresh and login need no network. The fixture logs three application events in
// order, and it taps, types and presses keys as a player would. A test acts, looks at the request
// sent, answers it with answerLast and then checks the user, the session token, the events and the
// menu button. The dialog and the buttons change over time, so tests must wait before reading
// them.
constexpr Millis modalTime{300};

using wdtest::scriptedBackend;

// transport must stay declared above app. scriptedBackend sets it while app is being built, and if
// it were declared below, its own nullptr initialiser would run afterwards and wipe the pointer.
struct AppLogin : ::testing::Test {
    ScriptedTransport* transport = nullptr;
    wdtest::TestApplication app{800, 1200, scriptedBackend(transport)};
    std::vector<std::string> events;
    platform::Scope scope;

    // The listeners are added once app exists, so events raised during its construction are not in
    // the list. The order of events is kept, and the tests compare it.
    AppLogin() {
        for (const char* name : {wd::Application::updateVisibleGameBoard, wd::Application::loggedInUserWasUpdated,
                                 wd::GameManager::matchListsWereUpdated})
            app->eventBus().addEventListener(name, [this, name](const platform::Event&) { events.push_back(name); },
                                             &scope);
    }

    // Gives null if the scene, its view or the named object does not exist. The object is looked
    // up afresh on each call, so no pointer is kept across changes to the scene.
    [[nodiscard]] platform::DisplayObject* menuNamed(const char* name) {
        auto* scene = app->sceneManager().scene(wd::Application::firstSceneName);
        return scene && scene->view() ? wdtest::findNamed(*scene->view(), name) : nullptr;
    }
    // Which of the menu's two buttons shows: "login", "logout", "none" or "both".
    [[nodiscard]] std::string shownButton() {
        auto* in = menuNamed(wd::MainMenuScene::loginButtonName);
        auto* out = menuNamed(wd::MainMenuScene::logoutButtonName);
        if (!in || !out) return "<no buttons>";
        // A button in the middle of a fade counts as not shown, so reading too soon gives "none".
        const bool a = in->alpha() > 0.99, b = out->alpha() > 0.99;
        return a && b ? "both" : a ? "login" : b ? "logout" : "none";
    }
    void wait(Millis by) { app->advance(by); }
    // Touches the middle of the object's bounds, holds for 50 ms and lets go. The result tells
    // only whether the first touch was taken. A null object fails the test but returns false, so
    // the caller runs on.
    bool tap(const platform::DisplayObject* object) {
        if (!object) {
            ADD_FAILURE() << "nothing to tap";
            return false;
        }
        const auto b = object->contentBounds();
        const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        const bool took = app->stage().touch(platform::TouchPhase::Began, x, y);
        wait(Millis{50});
        app->stage().touch(platform::TouchPhase::Ended, x, y);
        return took;
    }
    // Text goes to the field with the keyboard focus, so the field is tapped first and the focus
    // checked. A failed ASSERT leaves only this helper, and the calling test goes on.
    void typeInto(platform::TextField* field, const std::string& text) {
        ASSERT_NE(field, nullptr);
        tap(field);
        ASSERT_EQ(app->keyboard().keyboardFocus(), field);
        app->textInput(text);
    }
    void press(const std::string& keyName) {
        app->key({platform::KeyPhase::Down, keyName});
        app->key({platform::KeyPhase::Up, keyName});
    }
    // Stores the user as a past login left it: the row, the secrets and the default.
    void storeUser(const std::string& objectId, const std::string& username) {
        wd::StoredUser u;
        u.username = username;
        u.objectId = objectId;
        u.password = "pw-" + username;
        u.sessionToken = "r:" + username;
        ASSERT_NE(app->databaseManager().updateDatabaseWithUser(u).status, wd::StoreResult::Status::failed);
        // The default holds the objectId, not the username, and the refresh asks for the user by
        // that same id.
        app->databaseManager().userDefaultsUpdateValueWithKey(objectId, wd::userDefaultKeys::loggedInUser);
    }
    // Takes the number of requests counted before an action and gives those sent since as "METHOD
    // url". If nothing was sent the list is empty.
    [[nodiscard]] std::vector<std::string> urlsSentSince(std::size_t first) const {
        std::vector<std::string> urls;
        for (std::size_t i = first; i < transport->sent.size(); ++i)
            urls.push_back(transport->sent[i].request.method + " " + transport->sent[i].request.url);
        return urls;
    }
};

TEST_F(AppLogin, StartUpBuildsEveryModuleAndReportsTheAppOpenedWithoutAUserRequest) {
    EXPECT_EQ(app->sceneManager().currentSceneName(), wd::Application::firstSceneName);
    EXPECT_TRUE(app->composer().hasImageSizes());
    EXPECT_FALSE(app->alertView().currentAlertView());
    EXPECT_FALSE(app->alertViewLogin().currentAlertView());
    EXPECT_FALSE(app->progressHUD().currentProgressHUD());
    EXPECT_TRUE(app->gameManager().listOfMatches.empty());
    EXPECT_FALSE(app->parse().getSessionToken());
    // No stored user: only the app-opened report went out.
    ASSERT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(transport->last().method, "POST");
    EXPECT_TRUE(transport->last().url.ends_with("/events/AppOpened")) << transport->last().url;
    EXPECT_NE(menuNamed(wd::MainMenuScene::loginButtonName), nullptr);
    // Both buttons already exist in the menu at this point, but neither is opaque yet.
    EXPECT_EQ(shownButton(), "none") << "neither button shows before the first refresh";
    transport->answerLast(200, "{}");
    wait(Millis{100});
    EXPECT_TRUE(events.empty()) << "the app-opened answer is ignored";
    wait(Millis{1000});
    EXPECT_EQ(shownButton(), "login");
}

TEST_F(AppLogin, ResumeWithoutAStoredUserRaisesTheEventsAndSendsNoUserRequest) {
    app->suspend();
    app->resume();
    EXPECT_EQ(events, (std::vector<std::string>{wd::GameManager::matchListsWereUpdated,
                                                wd::Application::loggedInUserWasUpdated}));
    // One report from start-up and one from the resume; a user request would make it three.
    ASSERT_EQ(transport->sent.size(), 2u);
    EXPECT_TRUE(transport->last().url.ends_with("/events/AppOpened"));

    // A match on screen, no advance: the board is redrawn and no fetch starts.
    events.clear();
    // With a match loaded, the event that redraws the board takes the place of the one for the
    // match lists.
    app->appState().currentlyLoadedMatchObjectId = "m1";
    app->updateLoggedInUser();
    EXPECT_EQ(events, (std::vector<std::string>{wd::Application::updateVisibleGameBoard,
                                                wd::Application::loggedInUserWasUpdated}));
}

TEST_F(AppLogin, AStoredUserIsRefreshedFromTheBackendAndTheMenuShowsLogout) {
    storeUser("u1", "annlee");
    const std::size_t first = transport->sent.size();
    app->updateLoggedInUser();
    // The count is taken after storeUser, so this one request comes from the refresh alone.
    ASSERT_EQ(urlsSentSince(first).size(), 1u);
    EXPECT_TRUE(transport->last().url.ends_with("/users/u1")) << transport->last().url;
    // The stored session goes with the request, so the answer is the owner's whole record.
    EXPECT_EQ(ScriptedTransport::header(transport->last(), "X-Parse-Session-Token"), "r:annlee");
    EXPECT_TRUE(events.empty()) << "the events wait for the answer";

    const std::size_t beforeAnswer = transport->sent.size();
    transport->answerLast(200, R"({"objectId":"u1","username":"annlee","devicePushId":"abc","version":"1.0.4",
                                   "wantsHomeMessage":true,"wins":1,"losses":0,"draws":0,"resigns":0,"totalGames":1})");
    EXPECT_EQ(app->user().loggedInUser.username, "annlee");
    // The answer below carries neither token nor password, so both must come from the stored row;
    // repeatPassword is filled from that same password.
    EXPECT_EQ(app->user().loggedInUser.sessionToken, "r:annlee");
    EXPECT_EQ(app->user().loggedInUser.password, "pw-annlee");
    EXPECT_EQ(app->user().loggedInUser.repeatPassword, "pw-annlee");
    EXPECT_EQ(app->parse().getSessionToken(), "r:annlee");
    EXPECT_EQ(events, (std::vector<std::string>{wd::GameManager::matchListsWereUpdated,
                                                wd::Application::loggedInUserWasUpdated}));
    // The stored push id "simulator" differs and the version is older: the device ids go out;
    // no usernameArray: the search arrays go out.
    const auto sent = urlsSentSince(beforeAnswer);
    EXPECT_EQ(sent.size(), 2u);
    for (const auto& url : sent) EXPECT_TRUE(url.starts_with("PUT ") && url.ends_with("/users/u1")) << url;
    wait(Millis{400});
    EXPECT_EQ(shownButton(), "logout");
}

TEST_F(AppLogin, AFailedRefreshKeepsTheUserAndStillRaisesTheEvents) {
    storeUser("u1", "annlee");
    app->appState().currentlyLoadedMatchObjectId = "m1";
    app->appState().userIsCurrentlyMovingToNextGame = true;
    app->updateLoggedInUser();
    // A status of 200 is not enough: without a username no user is set and the session token is
    // cleared, yet the update event still goes out so that listeners are not left waiting.
    transport->answerLast(200, R"({"objectId":"u1"})");  // no username: a failure
    EXPECT_FALSE(app->user().loggedInUser.username);
    EXPECT_FALSE(app->parse().getSessionToken());
    EXPECT_EQ(events, (std::vector<std::string>{wd::Application::loggedInUserWasUpdated}))
        << "an advance is under way: no redraw";
    events.clear();
    app->appState().userIsCurrentlyMovingToNextGame = false;
    app->updateLoggedInUser();
    // This time the status fails instead of the body. With the flag cleared and a match still
    // loaded, the redraw event now comes before the user event.
    transport->answerLast(-1);
    EXPECT_EQ(events, (std::vector<std::string>{wd::Application::updateVisibleGameBoard,
                                                wd::Application::loggedInUserWasUpdated}));
    EXPECT_FALSE(app->parse().getSessionToken()) << "the session handed over for the request is taken back";
    wait(Millis{1400});
    EXPECT_EQ(shownButton(), "login");
}

TEST_F(AppLogin, TheLoginButtonOpensTheDialogAndAPlayerLogsIn) {
    // The login button fades in only after start-up, so it needs this time before it can be
    // tapped.
    wait(Millis{1400});
    ASSERT_TRUE(tap(menuNamed(wd::MainMenuScene::loginButtonName)));
    wait(modalTime);
    auto& dialog = app->alertViewLogin();
    ASSERT_TRUE(dialog.currentAlertView());
    typeInto(dialog.usernameField(), "annlee");
    typeInto(dialog.passwordField(), "secret 1");
    EXPECT_TRUE(app->renderer().writeStagePng(wdtest::ModalHarness::shotFolder() / "app-login-typed.png"));
    const std::size_t first = transport->sent.size();
    tap(dialog.positiveButton());
    ASSERT_EQ(urlsSentSince(first).size(), 1u);
    EXPECT_TRUE(transport->last().url.ends_with("/login"));
    // Comparing parsed JSON makes the order of the keys irrelevant, and the space in the password
    // must arrive unchanged.
    EXPECT_EQ(Json::parse(transport->last().body), (Json{{"username", "annlee"}, {"password", "secret 1"}}));
    transport->answerLast(200, R"({"objectId":"u1","username":"annlee","sessionToken":"r:ann",
                                   "wantsHomeMessage":true,"totalGames":0})");
    // The dialog closes after the answer, not on the tap; the extra 40 ms lets its closing
    // animation finish.
    wait(modalTime + Millis{40});
    EXPECT_FALSE(dialog.currentAlertView());
    EXPECT_EQ(app->user().loggedInUser.username, "annlee");
    // Here the token comes from the login answer, unlike a refresh, which reuses the stored one.
    EXPECT_EQ(app->parse().getSessionToken(), "r:ann");
    wait(Millis{400});
    EXPECT_EQ(shownButton(), "logout");
}

TEST_F(AppLogin, EscapeWhileTheDialogShowsKeepsItAndItsTextAndCancelClosesIt) {
    wait(Millis{1400});
    tap(menuNamed(wd::MainMenuScene::loginButtonName));
    wait(modalTime);
    auto& dialog = app->alertViewLogin();
    ASSERT_TRUE(dialog.currentAlertView());
    typeInto(dialog.usernameField(), "ann");
    // The dialog installs no back action: the back key changes nothing and nothing breaks.
    EXPECT_FALSE(app->appState().methodToExecuteOnAndroidHardwareBackButtonPress);
    press("back");
    wait(modalTime);
    EXPECT_EQ(app->sceneManager().currentSceneName(), wd::Application::firstSceneName);
    ASSERT_TRUE(dialog.currentAlertView());
    EXPECT_EQ(dialog.usernameField()->text(), "ann");
    tap(dialog.negativeButton());
    wait(modalTime + Millis{40});
    EXPECT_FALSE(dialog.currentAlertView());
    // Index 0 is the app-opened report from start-up, so counting starts at 1.
    EXPECT_TRUE(urlsSentSince(1).empty()) << "cancel sends nothing";
}

// Runs without the scripted transport and lets frames pass both before the suspend and after the
// resume, so the start scene must survive the round trip and exit is called on a running
// application.
TEST(AppWithoutBackend, StartsRunsFramesAndStopsCleanly) {
    wdtest::TestApplication app;
    app->advance(Millis{1000});
    app->suspend();
    app->resume();
    app->advance(Millis{1000});
    EXPECT_EQ(app->sceneManager().currentSceneName(), wd::Application::firstSceneName);
    app->exit();
}

}  // namespace

// The window-less application against the local backend: a player taps the main menu's
// login button, types a name and password, and the menu shows its logout button; a resume
// refreshes the stored user from the backend. A cold start with a stored session refreshes
// the user from the owner's own record and leaves every field of it as it was; the device
// registers an installation whose token names its push inbox, and a push written there
// reaches the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Http.h"
#include "platform/TextField.h"
#include "support/AppOnBackend.h"
#include "support/BackendAccounts.h"
#include "support/BackendClient.h"
#include "support/ModalHarness.h"
#include "support/TestApplication.h"

using Json = nlohmann::json;
using platform::Millis;

namespace {

class AppLoginOnBackend : public wdtest::AppOnBackend {
protected:
    static platform::DisplayObject* menuNamed(wd::Application& app, const char* name) {
        auto* scene = app.sceneManager().scene(wd::Application::firstSceneName);
        return scene && scene->view() ? wdtest::findNamed(*scene->view(), name) : nullptr;
    }
    static bool logoutShows(wd::Application& app) {
        auto* out = menuNamed(app, wd::MainMenuScene::logoutButtonName);
        auto* in = menuNamed(app, wd::MainMenuScene::loginButtonName);
        return out && in && out->alpha() > 0.99 && in->alpha() < 0.01;
    }
};

TEST_F(AppLoginOnBackend, APlayerLogsInFromTheMainMenuAndIsRefreshedOnResume) {
    const wdtest::Account ann = accounts->signUp("applogin");
    auto t = start();
    wd::Application& app = **t;
    app.advance(Millis{1400});  // the menu's first login-state refresh
    tap(app, menuNamed(app, wd::MainMenuScene::loginButtonName));
    app.advance(Millis{300});
    auto& dialog = app.alertViewLogin();
    ASSERT_TRUE(dialog.currentAlertView());
    tap(app, dialog.usernameField());
    app.textInput(ann.username);
    tap(app, dialog.passwordField());
    app.textInput(ann.password);
    tap(app, dialog.positiveButton());
    ASSERT_TRUE(waitFor(app, [&] { return app.user().loggedInUser.username == ann.username; }));
    app.advance(Millis{400});
    EXPECT_TRUE(logoutShows(app));
    EXPECT_EQ(app.user().loggedInUser.objectId, ann.id);
    EXPECT_TRUE(app.parse().getSessionToken());

    // Resume: the stored user is fetched again and stays shown.
    int updates = 0;
    platform::Scope scope;
    app.eventBus().addEventListener(wd::Application::loggedInUserWasUpdated,
                                    [&](const platform::Event&) { ++updates; }, &scope);
    app.suspend();
    app.resume();
    ASSERT_TRUE(waitFor(app, [&] { return updates == 1; }));
    EXPECT_EQ(app.user().loggedInUser.username, ann.username);
    app.advance(Millis{400});
    EXPECT_TRUE(logoutShows(app));
}

TEST_F(AppLoginOnBackend, AColdStartWithAStoredSessionLeavesEveryFieldOfTheUserRecordAsItWas) {
    // An account as the game leaves it, with the owner's own choices: no home message and
    // search arrays for the e-mail address.
    auto t = start();
    wd::Application& app = **t;
    settle(app);
    const std::string name = wdtest::BackendAccounts::uniqueName("cold");
    const std::string email = name + "@example.test";
    const wdtest::Account ann = accounts->signUp(
        "cold", "", Json{{"username", name},
                         {"email", email},
                         {"wantsHomeMessage", false},
                         {"version", app.defaults().wendrakeVersionNumber},
                         {"usernameArray", Json::array({name.substr(0, 2), name.substr(0, 3)})},
                         {"emailArray", Json::array({email.substr(0, 2), email.substr(0, 3)})},
                         {"totalGames", 0}});
    const Json before = accounts->userRecord(ann);
    ASSERT_EQ(before.value("wantsHomeMessage", true), false) << before.dump();
    ASSERT_TRUE(before.contains("emailArray")) << before.dump();

    // The device where ann logged in earlier: the stored user, her session in the keyring.
    wd::StoredUser stored;
    stored.username = name;
    stored.objectId = ann.id;
    stored.email = email;
    stored.password = ann.password;
    stored.sessionToken = ann.token;
    ASSERT_TRUE(app.databaseManager().updateDatabaseWithUser(stored).ok());
    app.databaseManager().userDefaultsUpdateValueWithKey(ann.id, wd::userDefaultKeys::loggedInUser);
    // The stored push id is the record's, so the device ids need no update either.
    app.databaseManager().userDefaultsUpdateValueWithKey("simulator", wd::userDefaultKeys::devicePushId);
    ASSERT_FALSE(app.parse().getSessionToken()) << "cold: the client holds no session yet";

    int updates = 0;
    platform::Scope scope;
    app.eventBus().addEventListener(wd::Application::loggedInUserWasUpdated, [&](const platform::Event&) { ++updates; },
                                    &scope);
    app.updateLoggedInUser();
    ASSERT_TRUE(waitFor(app, [&] { return updates == 1; }));
    settle(app);
    EXPECT_EQ(app.user().loggedInUser.username, name);
    EXPECT_EQ(app.user().loggedInUser.wantsHomeMessage, false);
    EXPECT_EQ(app.parse().getSessionToken(), ann.token);

    const Json after = accounts->userRecord(ann);
    EXPECT_EQ(after, before) << "before: " << before.dump() << "\nafter:  " << after.dump();
}

TEST_F(AppLoginOnBackend, TheDeviceRegistersAnInstallationWhoseTokenNamesItsPushInbox) {
    const std::string pushDir = config->pushDir;
    if (pushDir.empty()) GTEST_SKIP() << "WD_PUSH_DIR is not set";
    auto t = start(pushDir);
    wd::Application& app = **t;
    auto pushId = [&] {
        return app.databaseManager().userDefaultsValueForKey(wd::userDefaultKeys::devicePushId).value_or("");
    };
    ASSERT_TRUE(waitFor(app, [&] { return pushId() != "simulator"; }));
    EXPECT_EQ(app.databaseManager().userDefaultsValueForKey(wd::userDefaultKeys::deviceType), "linux");
    const wdtest::BackendReply installation = client->get("installations/" + pushId(), {}, app.installationId());
    ASSERT_EQ(installation.status, 200) << installation.body.dump();
    const auto token = app.pushService().token();
    ASSERT_TRUE(token);
    EXPECT_EQ(installation.body.value("deviceToken", ""), *token);
    EXPECT_EQ(installation.body.value("deviceType", ""), "linux");
    EXPECT_EQ(installation.body.value("installationId", ""), app.installationId());
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(pushDir) / *token));

    // What the backend's push adapter writes into that inbox reaches the running game: its
    // list was fetched at start (nobody logged in), so the router shows it at once.
    app.gameManager().listOfMatches["m1"] = wd::MatchState::create(app.clock());
    const auto inbox = std::filesystem::path(pushDir) / *token;
    {
        std::ofstream part(inbox / ".999999999999999-00000001.json");
        part << R"({"alert":"bob played CAT and scored 5","custom":{"matchObjectId":"m1"}})";
    }
    std::filesystem::rename(inbox / ".999999999999999-00000001.json", inbox / "999999999999999-00000001.json");
    ASSERT_TRUE(waitFor(app, [&] {
        return app.alertView().currentAlertView() &&
               app.alertView().currentAlertViewMessage() == "bob played CAT and scored 5";
    }));
    EXPECT_TRUE(app.pushRegistration().keptPushes().empty());
    EXPECT_FALSE(app.alertView().negativeButton()) << "nobody is logged in: OK alone";
}

}  // namespace

// The window-less application against the local backend: a player taps the main menu's
// login button, types a name and password, and the menu shows its logout button; a resume
// refreshes the stored user from the backend.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Http.h"
#include "platform/TextField.h"
#include "support/AppBackends.h"
#include "support/BackendAccounts.h"
#include "support/BackendClient.h"
#include "support/ModalHarness.h"
#include "support/TestApplication.h"

using platform::Millis;

namespace {


class AppLoginOnBackend : public ::testing::Test {
protected:
    void SetUp() override {
        config = wdtest::BackendConfig::fromEnvironment();
        if (!config) GTEST_SKIP() << "no local backend: run scripts/backend start and eval \"$(scripts/backend env)\"";
        client = std::make_unique<wdtest::BackendClient>(*config);
        accounts = std::make_unique<wdtest::BackendAccounts>(*client);
    }

    [[nodiscard]] std::unique_ptr<wdtest::TestApplication> start() {
        return std::make_unique<wdtest::TestApplication>(
            800, 1200,
            wdtest::networkBackend(),
            std::vector<std::pair<std::string, std::string>>{
                {"parseServerURL", config->serverUrl}, {"parseAppId", config->appId}, {"parseAPIKey", config->apiKey}});
    }
    static platform::DisplayObject* menuNamed(wd::Application& app, const char* name) {
        auto* scene = app.sceneManager().scene(wd::Application::firstSceneName);
        return scene && scene->view() ? wdtest::findNamed(*scene->view(), name) : nullptr;
    }
    static bool logoutShows(wd::Application& app) {
        auto* out = menuNamed(app, wd::MainMenuScene::logoutButtonName);
        auto* in = menuNamed(app, wd::MainMenuScene::loginButtonName);
        return out && in && out->alpha() > 0.99 && in->alpha() < 0.01;
    }
    static void tap(wd::Application& app, const platform::DisplayObject* object) {
        ASSERT_NE(object, nullptr);
        const auto b = object->contentBounds();
        const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        app.stage().touch(platform::TouchPhase::Began, x, y);
        app.advance(Millis{50});
        app.stage().touch(platform::TouchPhase::Ended, x, y);
    }
    // Frames until the condition holds or the backend had ten seconds of real waits.
    template <class F>
    static bool waitFor(wd::Application& app, F done) {
        for (int i = 0; i < 600 && !done(); ++i) app.advance(Millis{17});
        return done();
    }

    std::optional<wdtest::BackendConfig> config;
    std::unique_ptr<wdtest::BackendClient> client;
    std::unique_ptr<wdtest::BackendAccounts> accounts;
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

}  // namespace

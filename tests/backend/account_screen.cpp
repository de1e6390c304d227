// The account screen against the local backend: two players without e-mail sign up from the
// menu, one adds an address, and an account with an open and a finished match is deleted.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Constants.h"
#include "match/GameManager.h"
#include "platform/Http.h"
#include "screens/AccountScene.h"
#include "support/BackendAccounts.h"
#include "support/BackendClient.h"
#include "support/ModalHarness.h"
#include "support/TestApplication.h"
#include "ui/Toolbar.h"

using platform::Millis;
using wd::AccountScene;

namespace {

struct OnlineConnectivity final : platform::Connectivity {
    bool testConnection() override { return true; }
    [[nodiscard]] bool canReportReachability() const override { return true; }
    void addReachabilityListener(ReachabilityListener listener, platform::Scope*) override { listener(true); }
};

class AccountOnBackend : public ::testing::Test {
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
            wd::Application::Backend{std::make_unique<platform::HttpClient>(), std::make_unique<OnlineConnectivity>()},
            std::vector<std::pair<std::string, std::string>>{
                {"parseServerURL", config->serverUrl}, {"parseAppId", config->appId}, {"parseAPIKey", config->apiKey}});
    }
    static void tap(wd::Application& app, const platform::DisplayObject* object) {
        ASSERT_NE(object, nullptr);
        const auto b = object->contentBounds();
        const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        app.stage().touch(platform::TouchPhase::Began, x, y);
        app.advance(Millis{50});
        app.stage().touch(platform::TouchPhase::Ended, x, y);
    }
    template <class F>
    static bool waitFor(wd::Application& app, F done) {
        for (int i = 0; i < 600 && !done(); ++i) app.advance(Millis{17});
        return done();
    }
    static AccountScene* screen(wd::Application& app) {
        return dynamic_cast<AccountScene*>(app.sceneManager().scene(AccountScene::sceneName));
    }
    static void openAccount(wd::Application& app) {
        auto* menu = app.sceneManager().scene("mainMenuScene");
        ASSERT_NE(menu, nullptr);
        tap(app, wdtest::findNamed(*wdtest::findNamed(*menu->view(), "menuTiles"), "account"));
        ASSERT_TRUE(waitFor(app, [&] {
            return app.sceneManager().currentSceneName() == AccountScene::sceneName &&
                   !app.helperMethods().sceneChangeIsUnderWay();
        })) << app.sceneManager().currentSceneName() << " alert: " << alertMessage(app)
            << " hud: " << (app.progressHUD().currentProgressHUD() != nullptr);
        app.advance(Millis{300});
        ASSERT_EQ(app.sceneManager().currentSceneName(), AccountScene::sceneName);
    }
    static void typeInto(wd::Application& app, const char* property, const std::string& text) {
        auto& field = *screen(app)->field(property)->field;
        tap(app, &field);
        ASSERT_TRUE(field.isFocused()) << property;
        field.setText("");
        app.textInput(text);
    }
    static std::string alertMessage(wd::Application& app) {
        const auto& m = app.alertView().currentAlertViewMessage();
        return app.alertView().currentAlertView() && m ? *m : std::string();
    }
    static void closeAlert(wd::Application& app) {
        tap(app, app.alertView().positiveButton());
        app.advance(Millis{400});
    }
    static void enterPassword(wd::Application& app, const std::string& password) {
        auto& dialog = app.alertViewLogin();
        ASSERT_TRUE(dialog.currentAlertView());
        tap(app, dialog.passwordField());
        app.textInput(password);
        tap(app, dialog.positiveButton());
        app.advance(Millis{400});
    }
    // Signs up from the account screen with no e-mail; waits for the login and the menu.
    void signUp(wd::Application& app, const std::string& username, const std::string& password) {
        openAccount(app);
        typeInto(app, "username", username);
        typeInto(app, "password", password);
        typeInto(app, "repeatPassword", password);
        tap(app, screen(app)->toolbar()->button(AccountScene::createButton));
        ASSERT_TRUE(waitFor(app, [&] { return alertMessage(app) == app.localizedStrings().localize("accountCreated"); }))
            << alertMessage(app);
        closeAlert(app);
        ASSERT_TRUE(waitFor(app, [&] {
            return app.sceneManager().currentSceneName() == "mainMenuScene" && !app.helperMethods().sceneChangeIsUnderWay();
        }));
        ASSERT_EQ(app.user().loggedInUser.username, username);
    }

    std::optional<wdtest::BackendConfig> config;
    std::unique_ptr<wdtest::BackendClient> client;
    std::unique_ptr<wdtest::BackendAccounts> accounts;
};

TEST_F(AccountOnBackend, TwoPlayersWithoutEmailSignUpAndOneAddsAnAddress) {
    const std::string first = wdtest::BackendAccounts::uniqueName("noemail"),
                      second = wdtest::BackendAccounts::uniqueName("noemail");
    auto a = start();
    auto b = start();
    signUp(**a, first, "secret-1");
    signUp(**b, second, "secret-2");
    wd::Application& app = **b;
    const std::string id = app.user().loggedInUser.objectId.value_or("");
    const std::string token = app.parse().getSessionToken().value_or("");
    EXPECT_EQ(client->get("users/me", token).status, 200);

    openAccount(app);
    const std::string address = second + "@example.test";
    typeInto(app, "email", " " + second + "@Example.TEST ");
    typeInto(app, "repeatEmail", address);
    tap(app, screen(app)->toolbar()->button(AccountScene::updateButton));
    app.advance(Millis{400});
    enterPassword(app, "secret-2");
    ASSERT_TRUE(waitFor(app, [&] { return alertMessage(app) == app.localizedStrings().localize("updated successfully"); }))
        << alertMessage(app);
    // The server never hands addresses out; that it holds this one shows when another
    // account asks for it.
    const auto taken = client->post("users", {{"username", second + "x"}, {"password", "secret-9"}, {"email", address}});
    EXPECT_EQ(taken.status, 400) << taken.text;
    EXPECT_EQ(taken.body.value("code", 0), 203) << taken.text;
    EXPECT_EQ(app.user().loggedInUser.email, address);
}

TEST_F(AccountOnBackend, DeletingAnAccountResignsTheOpenMatchOnlyThenRemovesTheUser) {
    const std::string name = wdtest::BackendAccounts::uniqueName("leaver");
    auto t = start();
    wd::Application& app = **t;
    signUp(app, name, "secret-3");
    const wdtest::Account me{app.user().loggedInUser.objectId.value_or(""), app.parse().getSessionToken().value_or(""),
                             name, "secret-3", ""};
    const wdtest::Account other = accounts->signUp("rival");
    const auto open = accounts->createMatch({{"Red", &me}, {"Blue", &other}});
    const auto finished = accounts->createMatch({{"Red", &me}, {"Blue", &other}});
    for (const auto* m : {&open, &finished}) {
        wd::MatchState state;
        state.objectId = m->id;
        state.matchType = wd::turnBasedPlay;
        state.matchOver = m == &finished;
        app.gameManager().listOfMatches[m->id] = state;
    }
    std::vector<std::string> resigned;
    app.matchManagerSeams().resignFromMatch = [&](const wd::MatchState& m, std::function<void()> landed) {
        resigned.push_back(m.objectId.value_or(""));
        // The resignation's save is made while the session still holds.
        EXPECT_EQ(client->get("classes/Games/" + *m.objectId, me.token).status, 200);
        landed();
    };

    openAccount(app);
    tap(app, screen(app)->toolbar()->button(AccountScene::deleteButton));
    app.advance(Millis{400});
    closeAlert(app);  // YES
    enterPassword(app, "secret-3");
    ASSERT_TRUE(waitFor(app, [&] { return alertMessage(app) == app.localizedStrings().localize("permanently deleted"); }))
        << alertMessage(app);
    EXPECT_EQ(resigned, std::vector<std::string>{open.id});
    EXPECT_FALSE(app.user().loggedInUser.isLoggedIn());
    EXPECT_FALSE(app.parse().getSessionToken());
    EXPECT_TRUE(app.gameManager().listOfMatches.empty());
    // The user is gone: the old password no longer logs in.
    const auto login = client->post("login", {{"username", name}, {"password", "secret-3"}});
    EXPECT_EQ(login.status, 404) << login.text;
}

}  // namespace

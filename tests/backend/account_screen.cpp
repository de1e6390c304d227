// The account screen against the local backend: two players without e-mail sign up from the
// menu, one adds an address, and an account with an open and a finished match is deleted.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Constants.h"
#include "match/GameManager.h"
#include "platform/Http.h"
#include "screens/AccountScene.h"
#include "support/AppOnBackend.h"
#include "support/BackendAccounts.h"
#include "support/BackendClient.h"
#include "support/SideScreens.h"
#include "ui/Toolbar.h"

using wd::AccountScene;

namespace {

// The steps both tests share, done by tapping and typing as a player would. The helpers that
// assert return void, as a fatal assertion requires, and such a failure ends the helper but not
// the test that called it.
class AccountOnBackend : public wdtest::AppOnBackend {
protected:
    // Each call builds an application of its own with its own HTTP client, so two players can run
    // side by side against one backend.
    [[nodiscard]] std::unique_ptr<wdtest::SideScreens> startScreens() {
        return std::make_unique<wdtest::SideScreens>(
            wd::Application::Backend{std::make_unique<platform::HttpClient>(),
                                     std::make_unique<wdtest::ReachableConnectivity>()},
            backendSettings());
    }
    // Null when there is no such scene. The helpers use the result unchecked, so openAccount has
    // to come first.
    static AccountScene* screen(wdtest::SideScreens& s) {
        return dynamic_cast<AccountScene*>(s.app->sceneManager().scene(AccountScene::sceneName));
    }
    static void openAccount(wdtest::SideScreens& s) {
        s.openFromMenu("account");
        ASSERT_EQ(s.current(), AccountScene::sceneName);
    }
    // Typed text goes to whichever field has the focus, so the focus is checked before anything is
    // typed. Clearing the field first makes the text replace what stood there, such as a name
    // filled in earlier.
    static void typeInto(wdtest::SideScreens& s, const char* property, const std::string& text) {
        auto& field = *screen(s)->field(property)->field;
        s.tap(&field);
        ASSERT_TRUE(field.isFocused()) << property;
        field.setText("");
        s.type(text);
    }
    // Answers the password dialog, which must be open already.
    static void enterPassword(wdtest::SideScreens& s, const std::string& password) {
        auto& dialog = s.app->alertViewLogin();
        ASSERT_TRUE(dialog.currentAlertView());
        s.tap(dialog.passwordField());
        s.type(password);
        s.tap(dialog.positiveButton());
        s.wait(400);
    }
    // Keeps looking instead of checking once, because the message may have to wait for the
    // server's reply. The key is localized first, so the test does not depend on the wording.
    static bool alertShows(wdtest::SideScreens& s, const char* key) {
        return s.waitFor([&] { return s.alertMessage() == s.localize(key); });
    }
    // Signs up from the account screen with no e-mail; waits for the login and the menu.
    static void signUp(wdtest::SideScreens& s, const std::string& username, const std::string& password) {
        openAccount(s);
        typeInto(s, "username", username);
        typeInto(s, "password", password);
        typeInto(s, "repeatPassword", password);
        s.tap(screen(s)->toolbar()->button(AccountScene::createButton));
        ASSERT_TRUE(alertShows(s, "accountCreated")) << s.alertMessage();
        s.closeAlert();
        // Reaching the menu is not enough: the scene change must be over too, before the test taps
        // again.
        ASSERT_TRUE(s.waitFor([&] {
            return s.current() == "mainMenuScene" && !s.app->helperMethods().sceneChangeIsUnderWay();
        }));
        ASSERT_EQ(s.app->user().loggedInUser.username, username);
    }

};

TEST_F(AccountOnBackend, TwoPlayersWithoutEmailSignUpAndOneAddsAnAddress) {
    const std::string first = wdtest::BackendAccounts::uniqueName("noemail"),
                      second = wdtest::BackendAccounts::uniqueName("noemail");
    auto a = startScreens();
    auto b = startScreens();
    // Two accounts without an address, one after the other: the second sign-up would fail if a
    // missing e-mail counted as one already in use.
    signUp(*a, first, "secret-1");
    signUp(*b, second, "secret-2");
    wdtest::SideScreens& s = *b;
    wd::Application& app = *s.app;
    const std::string id = app.user().loggedInUser.objectId.value_or("");
    const std::string token = app.parse().getSessionToken().value_or("");
    // Shows that the token works before the update, which gives the 400 for the same token further
    // down its meaning.
    EXPECT_EQ(client->get("users/me", token).status, 200);

    openAccount(s);
    const std::string address = second + "@example.test";
    // Spaces and capitals are there on purpose. The repeat field gets the address trimmed and with
    // a lower-case domain, so the update goes through only if the two count as equal, and the app
    // must end up holding the second form.
    typeInto(s, "email", " " + second + "@Example.TEST ");
    typeInto(s, "repeatEmail", address);
    s.tap(screen(s)->toolbar()->button(AccountScene::updateButton));
    s.wait(400);
    enterPassword(s, "secret-2");
    ASSERT_TRUE(alertShows(s, "updated successfully")) << s.alertMessage();
    // The server never hands addresses out; that it holds this one shows when another
    // account asks for it.
    const auto taken = client->post("users", {{"username", second + "x"}, {"password", "secret-9"}, {"email", address}});
    EXPECT_EQ(taken.status, 400) << taken.text;
    EXPECT_EQ(taken.body.value("code", 0), 203) << taken.text;
    EXPECT_EQ(app.user().loggedInUser.email, address);
    // The password write replaced the session; the app holds the new one.
    EXPECT_EQ(client->get("users/me", token).status, 400);
    // Fatal, because the next lines dereference the token.
    ASSERT_TRUE(app.parse().getSessionToken());
    EXPECT_NE(*app.parse().getSessionToken(), token);
    EXPECT_EQ(client->get("users/me", *app.parse().getSessionToken()).status, 200);
}

TEST_F(AccountOnBackend, DeletingAnAccountResignsTheOpenMatchOnlyThenRemovesTheUser) {
    const std::string name = wdtest::BackendAccounts::uniqueName("leaver");
    auto t = startScreens();
    wdtest::SideScreens& s = *t;
    wd::Application& app = *s.app;
    signUp(s, name, "secret-3");
    // Copied now, since the deletion clears the app's user and session, while the check inside the
    // resignation still needs the token.
    const wdtest::Account me{app.user().loggedInUser.objectId.value_or(""), app.parse().getSessionToken().value_or(""),
                             name, "secret-3", ""};
    const wdtest::Account other = accounts->signUp("rival");
    const auto open = accounts->createMatch({{"Red", &me}, {"Blue", &other}});
    const auto finished = accounts->createMatch({{"Red", &me}, {"Blue", &other}});
    // Both matches enter the app's list by hand and differ, apart from their ids, in matchOver
    // alone, so that flag must decide which one is resigned.
    for (const auto* m : {&open, &finished}) {
        wd::MatchState state;
        state.objectId = m->id;
        state.matchType = wd::turnBasedPlay;
        state.matchOver = m == &finished;
        app.gameManager().listOfMatches[m->id] = state;
    }
    std::vector<std::string> resigned;
    // Stands in for the real resignation and records the match id. Calling landed reports it as
    // done.
    app.matchManagerSeams().resignFromMatch = [&](const wd::MatchState& m, std::function<void()> landed) {
        resigned.push_back(m.objectId.value_or(""));
        // The resignation's save is made while the session still holds.
        EXPECT_EQ(client->get("classes/Games/" + *m.objectId, me.token).status, 200);
        landed();
    };

    openAccount(s);
    s.tap(screen(s)->toolbar()->button(AccountScene::deleteButton));
    s.wait(400);
    s.closeAlert();  // YES
    enterPassword(s, "secret-3");
    ASSERT_TRUE(alertShows(s, "permanently deleted")) << s.alertMessage();
    // Compares the whole list: the finished match must be absent, and the open one must appear
    // exactly once.
    EXPECT_EQ(resigned, std::vector<std::string>{open.id});
    EXPECT_FALSE(app.user().loggedInUser.isLoggedIn());
    EXPECT_FALSE(app.parse().getSessionToken());
    EXPECT_TRUE(app.gameManager().listOfMatches.empty());
    // The user is gone: the old password no longer logs in.
    const auto login = client->post("login", {{"username", name}, {"password", "secret-3"}});
    EXPECT_EQ(login.status, 404) << login.text;
}

}  // namespace

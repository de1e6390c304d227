// The login manager with the real toolkit modals, driven as a player would: a finger taps
// the fields and the buttons, the keyboard types, and the manual clock moves in frames. The
// backend is scripted.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "match/GameManager.h"
#include "match/LoginManager.h"
#include "match/Parse.h"
#include "match/User.h"
#include "platform/Keyboard.h"
#include "platform/TextField.h"
#include "support/MatchManagers.h"
#include "support/ModalHarness.h"
#include "support/ScriptedTransport.h"
#include "ui/MatchModals.h"

using Json = nlohmann::json;
using platform::Millis;
using wd::testing::ScriptedTransport;

namespace {

// How long the tests let a modal open or close on the manual clock. Some waits add 40 ms, so that
// what is held back until the closing has finished gets to run as well.
constexpr Millis modalTime{300};

// Each test gets a fresh fixture, so counters start at 0 and no session carries over. Declaration
// order matters: parse is given transport, user is given parse, gameManager is given user, and
// loginManager is given all of these, so each must stay below what it uses.
struct LoginDialog : ::testing::Test {
    wdtest::ModalHarness h;
    ScriptedTransport transport;
    wd::Parse parse{transport, {"http://backend.test/parse", "app-id", "rest-key", Millis{20000}}};
    wdtest::FakeConnectivity connectivity;
    // One object fills several roles: both managers get it for alerts and the busy overlay, and
    // loginManager also for its entry dialogs. What they show can therefore be checked on the
    // views in h.
    wd::MatchModals modals{h.alertView, h.alertViewLogin, h.progressHUD};
    wd::User user{{parse, h.app->databaseManager(), h.app->defaults()}};
    wd::GameManager gameManager{wd::GameManager::Services{
        .parse = parse,
        .database = h.app->databaseManager(),
        .defaults = h.app->defaults(),
        .strings = h.app->localizedStrings(),
        .clock = h.app->clock(),
        .timers = h.app->timers(),
        .events = h.app->eventBus(),
        .appState = h.app->appState(),
        .user = user,
        .alerts = modals,
        .connectivity = connectivity,
        .busyOverlay = modals,
        .helperMethods = h.app->helperMethods(),
        .activityIndicator = h.app->activityIndicator(),
    }};
    // Counts calls of fetchAllMatches, which is replaced by a counter so that no match request
    // mixes with the login requests in transport.sent.
    int fetches = 0;
    wd::LoginManager loginManager{wd::LoginManager::Services{
        .parse = parse,
        .user = user,
        .gameManager = gameManager,
        .database = h.app->databaseManager(),
        .defaults = h.app->defaults(),
        .strings = h.app->localizedStrings(),
        .timers = h.app->timers(),
        .events = h.app->eventBus(),
        .alerts = modals,
        .entryDialogs = modals,
        .busyOverlay = modals,
        .fetchAllMatches = [this] { ++fetches; },
    }};
    int userUpdates = 0;

    void SetUp() override {
        h.app->eventBus().addEventListener(wd::LoginManager::loggedInUserWasUpdated,
                                           [this](const platform::Event&) { ++userUpdates; });
    }

    // Taps first because typed keys go to the field with keyboard focus. A failed ASSERT in here
    // leaves only this helper, not the calling test, so the test's later checks still run.
    void typeInto(platform::TextField* field, const std::string& text) {
        ASSERT_NE(field, nullptr);
        h.tap(field);
        ASSERT_EQ(h.app->keyboard().keyboardFocus(), field);
        // One character at a time, as keys deliver them.
        for (std::size_t i = 0; i < text.size();) {
            // Extends n over UTF-8 continuation bytes, whose top two bits are 10. For "é", stored
            // as C3 A9, n becomes 2 and both bytes arrive as one key; a plain letter keeps n at 1.
            std::size_t n = 1;
            while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
            h.type(text.substr(i, n));
            i += n;
        }
    }
    // What the alert on screen says; empty when none shows.
    std::string alertMessage() { return h.alertView.currentAlertViewMessage().value_or(""); }
    // Returns nullopt when no overlay shows, so a missing overlay differs from one with an empty
    // message; alertMessage makes no such distinction.
    std::optional<std::string> busyMessage() {
        auto hud = h.progressHUD.currentProgressHUD();
        if (!hud) return std::nullopt;
        return hud->message();
    }
};

TEST_F(LoginDialog, APlayerTypesTheirNameAndPasswordAndIsLoggedIn) {
    loginManager.displayLoginDialog();
    h.wait(modalTime);
    ASSERT_TRUE(h.alertViewLogin.currentAlertView());
    typeInto(h.alertViewLogin.usernameField(), " Ann Lee");
    // The name field drops the spaces and lowers the case: " Ann Lee" ends up as "annlee".
    EXPECT_EQ(h.alertViewLogin.usernameField()->text(), "annlee");
    // Space, ampersand, hash and a two-byte letter must all reach the request unchanged, unlike in
    // the name field.
    typeInto(h.alertViewLogin.passwordField(), "p&ss #1 é");
    h.shoot("login-dialog-typed");
    h.tap(h.alertViewLogin.positiveButton());

    EXPECT_EQ(busyMessage(), "Authenticating...");
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_TRUE(transport.last().url.ends_with("/login"));
    // Comparing parsed JSON makes the order of the keys and the spacing in the body irrelevant.
    EXPECT_EQ(Json::parse(transport.last().body), (Json{{"username", "annlee"}, {"password", "p&ss #1 é"}}));
    h.wait(Millis{1000});
    EXPECT_EQ(busyMessage(), "Authenticating...") << "the overlay waits for the answer";

    transport.answer(transport.sent[0].id, 200,
                     R"({"objectId":"u1","username":"annlee","sessionToken":"r:ann","wantsHomeMessage":true,"totalGames":0})");
    h.wait(modalTime + Millis{40});
    EXPECT_FALSE(h.progressHUD.currentProgressHUD());
    EXPECT_FALSE(h.alertView.currentAlertView());
    EXPECT_FALSE(h.alertViewLogin.currentAlertView());
    EXPECT_EQ(user.loggedInUser.username, "annlee");
    // The answer carries no password, so this one has to come from what was typed.
    EXPECT_EQ(user.loggedInUser.password, "p&ss #1 é");
    EXPECT_EQ(parse.getSessionToken(), "r:ann");
    // One login must announce the user once and fetch the matches once; a doubled callback would
    // show up as 2.
    EXPECT_EQ(userUpdates, 1);
    EXPECT_EQ(fetches, 1);
}

TEST_F(LoginDialog, AWrongPasswordShowsTheErrorAndTryAgainOpensTheDialogAgain) {
    loginManager.displayLoginDialog();
    h.wait(modalTime);
    typeInto(h.alertViewLogin.usernameField(), "ann");
    typeInto(h.alertViewLogin.passwordField(), "wrong");
    h.press("enter");  // Return on the password field acts as OK
    ASSERT_EQ(transport.sent.size(), 1u);
    // The backend's own error text is not what the player sees: the alert below uses the localized
    // string instead.
    transport.answerLast(404, R"({"code":101,"error":"Invalid username/password."})");
    EXPECT_EQ(alertMessage(), "") << "the error waits for the overlay to close";
    h.wait(modalTime + Millis{40});
    EXPECT_EQ(alertMessage(), h.localize("invalidUsernameOrPassword"));
    h.shoot("login-failed");
    EXPECT_FALSE(user.loggedInUser.isLoggedIn());

    h.tap(h.alertView.negativeButton());  // TRY AGAIN
    // Two modal times are needed, one for the alert to close and one for the login dialog to open
    // after it.
    h.wait(modalTime + modalTime + Millis{40});
    EXPECT_FALSE(h.alertView.currentAlertView());
    ASSERT_TRUE(h.alertViewLogin.currentAlertView()) << "the login dialog is back";
    EXPECT_TRUE(h.alertViewLogin.usernameField()->text().empty());
}

TEST_F(LoginDialog, OkOnTheErrorOnlyClosesIt) {
    loginManager.displayLoginDialog();
    h.wait(modalTime);
    typeInto(h.alertViewLogin.usernameField(), "ann");
    typeInto(h.alertViewLogin.passwordField(), "pw");
    h.tap(h.alertViewLogin.positiveButton());
    // Status 200 alone is not a login. This body lacks the objectId and sessionToken that the
    // successful answer above has, and it ends in the general login error.
    transport.answerLast(200, R"({"username":"ann"})");
    h.wait(modalTime + Millis{40});
    EXPECT_EQ(alertMessage(), h.localize("problemLoggingIn"));
    h.tap(h.alertView.positiveButton());
    // Much longer than the 640 ms in which TRY AGAIN brings the dialog back, so a dialog that
    // reopened by mistake would be on screen by now.
    h.wait(Millis{2000});
    EXPECT_FALSE(h.alertView.currentAlertView());
    EXPECT_FALSE(h.alertViewLogin.currentAlertView());
}

TEST_F(LoginDialog, WithoutAConnectionOkSaysSoAndSendsNothing) {
    // The dialog still opens while offline; the connection matters only once OK is tapped, and
    // then neither a request nor the busy overlay appears.
    connectivity.report(false);
    loginManager.displayLoginDialog();
    h.wait(modalTime);
    typeInto(h.alertViewLogin.usernameField(), "ann");
    typeInto(h.alertViewLogin.passwordField(), "pw");
    h.tap(h.alertViewLogin.positiveButton());
    h.wait(modalTime);
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_FALSE(h.progressHUD.currentProgressHUD());
    EXPECT_EQ(alertMessage(), h.localize("noInternetForAccountAction"));
}

TEST_F(LoginDialog, TheForgottenPasswordButtonAsksForTheAddressAndSendsTheReset) {
    loginManager.displayLoginDialog();
    h.wait(modalTime);
    h.tap(h.alertViewLogin.forgotPasswordButton());
    h.wait(modalTime + Millis{40});
    ASSERT_TRUE(h.alertViewLogin.currentAlertView());
    EXPECT_EQ(h.alertViewLogin.usernameField(), nullptr) << "the one-field form";
    // The reset form reuses the login view with a single field, which is reached through
    // passwordField although it holds the address in plain text.
    auto* field = h.alertViewLogin.passwordField();
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->isSecure()) << "a plain field for the address";
    typeInto(field, "ann@example.test");
    h.tap(h.alertViewLogin.positiveButton());  // RESET
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_TRUE(transport.last().url.ends_with("/requestPasswordReset"));
    EXPECT_EQ(Json::parse(transport.last().body), (Json{{"email", "ann@example.test"}}));
    // An empty JSON object with status 200 is enough to count as success here.
    transport.answerLast(200, "{}");
    h.wait(modalTime);
    EXPECT_EQ(alertMessage(), h.localize("checkEmailForNewPasswordMessage"));
}

TEST_F(LoginDialog, LogoutAsksAndYesLogsOut) {
    // Puts the user in a logged-in state by hand, so the login request does not appear in
    // transport.sent and the count of 1 below belongs to logout alone.
    user.loggedInUser.objectId = "u1";
    user.loggedInUser.username = "ann";
    parse.setSessionToken("r:ann");
    bool done = false;
    loginManager.logout([&] { done = true; });
    h.wait(modalTime);
    EXPECT_EQ(alertMessage(), "Are you sure you want to log out?");
    h.tap(h.alertView.negativeButton());  // NO
    h.wait(modalTime + Millis{40});
    // NO must leave everything as it was: nothing is sent and the session token stays, which lets
    // the same session be logged out in the second half.
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ(parse.getSessionToken(), "r:ann");

    loginManager.logout([&] { done = true; });
    h.wait(modalTime);
    h.tap(h.alertView.positiveButton());  // YES
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(transport.last().method, "PUT");
    // The token is already gone while the request is still unanswered, whereas the done callback
    // is checked only after the answer.
    EXPECT_FALSE(parse.getSessionToken());
    transport.answerLast(200, R"({"updatedAt":"2026-01-01T00:00:00.000Z"})");
    // No clock wait is needed here: the callback runs while the answer is being delivered.
    EXPECT_TRUE(done);
    EXPECT_FALSE(user.loggedInUser.isLoggedIn());
    EXPECT_TRUE(transport.last().url.ends_with("/logout"));
}

}  // namespace

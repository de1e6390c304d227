// The account screen as a player meets it from the main menu: the form typed into through
// the keyboard, the form check, sign-up, update and deletion against a scripted backend, and
// the rule that hides the editable fields while an alert is up.
#include <gtest/gtest.h>

#include "core/Constants.h"
#include "core/TextFormat.h"
#include "match/LoginManager.h"
#include "match/GameManager.h"
#include "screens/AccountScene.h"
#include "support/SideScreens.h"
#include "ui/CustomButton.h"
#include "ui/NavigationBar.h"
#include "ui/Toolbar.h"

using nlohmann::json;
using wd::AccountFormValues;
using wd::AccountScene;

namespace {

// Each form breaks one rule or several, and the expected message shows which rule is checked
// first. The order that results is: username, password and repeat password present, username
// length, e-mails equal, passwords equal, password length.
TEST(AccountFormCheck, StopsAtTheFirstFailureInItsOrder) {
    wdtest::TestApplication app;
    const auto& strings = app->localizedStrings();
    // Builds the expected text from the app's own string table, putting the localized field name
    // into the sentence. The flag picks the wording for an update instead of the one for a new
    // account.
    auto must = [&](const char* name, bool loggedIn = false) {
        return wd::formatText(strings.localize(loggedIn ? "you must provide to update" : "you must provide"),
                              {strings.localize(name)});
    };
    struct Case {
        AccountFormValues form;
        bool loggedIn;
        std::optional<std::string> message;
    };
    // The form values are positional: username, e-mail, repeated e-mail, password, repeated
    // password. The fifth case breaks four rules at once, with a one-letter username, different
    // e-mails, different passwords and a short password, and must report the username. The sixth
    // mends only the username, so the e-mails are reported next.
    const Case cases[] = {
        {{"", "", "", "", ""}, false, must("a username")},
        {{"", "", "", "", ""}, true, must("a username", true)},
        {{"ab", "", "", "", ""}, false, must("a password")},
        {{"ab", "", "", "secret", ""}, false, must("a repeat password")},
        {{"a", "x@y", "z@y", "12", "34"}, false, strings.localize("usernameNotLongEnough")},
        {{"ab", "x@y", "z@y", "12", "34"}, false, strings.localize("email not match")},
        {{"ab", "", "", "123456", "123457"}, false, strings.localize("passwords not match")},
        {{"ab", "", "", "12345", "12345"}, false, strings.localize("passwordNotLongEnough")},
        // 2-byte username and 6-byte password pass; empty e-mails pass; a 2-byte é counts as 2.
        {{"ab", "", "", "123456", "123456"}, false, std::nullopt},
        {{"\xC3\xA9", "a@b", "a@b", "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"}, false, std::nullopt},
    };
    // The streamed values name the form that failed, as the cases have no names of their own.
    for (const Case& c : cases)
        EXPECT_EQ(wd::accountFormCheck(c.form, c.loggedIn, strings), c.message)
            << c.form.username << "/" << c.form.password << "/" << c.form.repeatPassword;
}

// Runs the account screen inside the whole app, with requests answered by hand. Resignations are
// caught before they reach the match code: resigned holds the match ids and landings the
// callbacks, in the same order.
struct Account : ::testing::Test {
    wdtest::SideScreens s;
    std::vector<std::string> resigned;
    std::vector<std::function<void()>> landings;

    void SetUp() override {
        // Keeps the callback instead of calling it, so a test decides when a resignation counts as
        // saved and can look at what happens before that. A match without an id is noted as an
        // empty string.
        s.app->matchManagerSeams().resignFromMatch = [this](const wd::MatchState& m, std::function<void()> landed) {
            resigned.push_back(m.objectId.value_or(""));
            landings.push_back(std::move(landed));
        };
    }
    // Looked up afresh on each call, so no pointer is kept across a change of scene. Gives null
    // when the scene does not exist or is of another type.
    AccountScene* screen() { return dynamic_cast<AccountScene*>(s.app->sceneManager().scene(AccountScene::sceneName)); }
    // A failed ASSERT in a helper like this one leaves the helper only; the test that called it
    // runs on.
    void open() {
        s.openFromMenu("account");
        ASSERT_EQ(s.current(), AccountScene::sceneName);
    }
    // Puts the user and the session token straight into the app, with no login request. The tests
    // call it before open(), so that the screen is built for a logged-in user. The password
    // "secret1" is the one the prompt must be given, and "inst1" later appears in the path of the
    // installation request.
    void logIn() {
        wd::UserRecord u;
        u.objectId = "u1";
        u.username = u.repeatEmail = std::nullopt;
        u.username = "alice";
        u.email = u.repeatEmail = "alice@example.com";
        u.password = u.repeatPassword = "secret1";
        u.devicePushId = "inst1";
        s.app->user().loggedInUser = u;
        s.app->parse().setSessionToken("r:alice");
    }
    // The screen must be open and have a field of this name, as neither pointer is checked.
    platform::TextField& fieldOf(const char* property) { return *screen()->field(property)->field; }
    // Taps the field and types into it.
    void typeInto(const char* property, const std::string& text) {
        s.tap(&fieldOf(property));
        // Without the focus the typed text would not reach this field, so the helper stops here
        // and names the field.
        ASSERT_TRUE(fieldOf(property).isFocused()) << property;
        s.type(text);
    }
    // Empty values are skipped, so those fields are never tapped. The last field filled keeps the
    // keyboard focus, which the sign-up test depends on.
    void fill(const AccountFormValues& f) {
        if (!f.username.empty()) typeInto("username", f.username);
        if (!f.email.empty()) typeInto("email", f.email);
        if (!f.repeatEmail.empty()) typeInto("repeatEmail", f.repeatEmail);
        if (!f.password.empty()) typeInto("password", f.password);
        if (!f.repeatPassword.empty()) typeInto("repeatPassword", f.repeatPassword);
    }
    void pressButton(int index) {
        s.tap(screen()->toolbar()->button(index));
        // Gives the press time to take effect, as the tests read the alert or the requests
        // straight afterwards.
        s.wait(400);
    }
    // The password prompt's field, typed into, then its right button.
    void enterPassword(const std::string& password) {
        // The password prompt is a dialog of its own, separate from the alertView() that shows
        // messages. It must already be up, so the button that opens it has to be pressed first.
        auto& dialog = s.app->alertViewLogin();
        ASSERT_NE(dialog.currentAlertView(), nullptr);
        s.tap(dialog.passwordField());
        s.type(password);
        s.tap(dialog.positiveButton());
        s.wait(400);
    }
    // Adds the match to the local list directly; nothing is sent. Only the fields set here matter
    // to the deletion test: the id, the type and whether the match is over.
    void addMatch(const std::string& id, const std::string& type, bool over) {
        wd::MatchState m;
        m.objectId = id;
        m.matchType = type;
        m.matchOver = over;
        s.app->gameManager().listOfMatches[id] = m;
    }
};

TEST_F(Account, LoggedOutShowsTheEmptyFormWithOnlyCreateEnabled) {
    open();
    // With nobody logged in there is no account to change or delete, so Create alone takes
    // touches.
    EXPECT_TRUE(screen()->toolbar()->button(AccountScene::createButton)->touchEnabled());
    EXPECT_FALSE(screen()->toolbar()->button(AccountScene::updateButton)->touchEnabled());
    EXPECT_FALSE(screen()->toolbar()->button(AccountScene::deleteButton)->touchEnabled());
    for (const auto& f : screen()->fields()) {
        EXPECT_TRUE(f.field->text().empty());
        EXPECT_TRUE(f.field->isVisible()) << f.descriptor->propertyName;
        EXPECT_EQ(f.textFieldLabel->text(), s.localize(f.descriptor->name));
    }
    s.shoot("account-logged-out");
}

TEST_F(Account, LoggedInFillsTheFormWithTheUsernameFixed) {
    logIn();
    open();
    EXPECT_FALSE(screen()->toolbar()->button(AccountScene::createButton)->touchEnabled());
    EXPECT_TRUE(screen()->toolbar()->button(AccountScene::updateButton)->touchEnabled());
    auto* user = screen()->field("username");
    // The username cannot be changed, so its text field is hidden and a plain label shows the name
    // in its place.
    EXPECT_FALSE(user->field->isVisible());
    EXPECT_EQ(user->substituteLabel->text(), "alice");
    // For a logged-in user the label gains the word for "new" in front, as the field then takes a
    // replacement address.
    EXPECT_EQ(screen()->field("email")->textFieldLabel->text(), s.localize("NEW") + " " + s.localize("EMAIL ADDRESS"));
    EXPECT_EQ(fieldOf("password").text(), "secret1");
    s.shoot("account-logged-in");
}

TEST_F(Account, UsernameAndEmailAreCleanedWhileTyped) {
    open();
    // Spaces go wherever they stand and capitals become small, so " Al Ice " turns into "alice".
    typeInto("username", " Al Ice ");
    EXPECT_EQ(fieldOf("username").text(), "alice");
    // Here the outer spaces go but the inner one stays: "  Bob@Ex ample.COM " becomes "bob@ex
    // ample.com".
    typeInto("email", "  Bob@Ex ample.COM ");
    EXPECT_EQ(fieldOf("email").text(), "bob@ex ample.com");
}

TEST_F(Account, WithoutAConnectionAnyButtonShowsOnlyTheConnectionAlert) {
    open();
    s.app->gameManager().internetIsReachable = false;
    // Counted after the screen has opened, so requests made on the way there do not disturb the
    // comparison.
    const auto before = s.transport->sent.size();
    pressButton(AccountScene::createButton);
    EXPECT_EQ(s.alertMessage(), s.localize("noInternetForAccountAction"));
    // The form is empty too and would fail its own check; an empty queue shows that no second
    // alert is waiting behind the first.
    EXPECT_EQ(s.app->alertView().queuedRequests(), 0u);
    EXPECT_EQ(s.transport->sent.size(), before);
}

TEST_F(Account, SignUpSendsTheFormAsTypedThenLogsInAndReturnsToTheMenu) {
    open();
    // The repeat password still has the keyboard when Create is pressed.
    fill({"Alice", "", "", "secret1", "secret1"});
    // Makes sure the test really covers a press made in the middle of typing: the last password
    // has to reach the request although its field was never left.
    ASSERT_TRUE(fieldOf("repeatPassword").isFocused());
    pressButton(AccountScene::createButton);
    const auto* post = s.lastRequest("POST", "/users");
    ASSERT_NE(post, nullptr);
    const json body = json::parse(post->request.body);
    // Typed as "Alice": the request carries the cleaned text of the field.
    EXPECT_EQ(body["username"], "alice");
    EXPECT_FALSE(body.contains("email"));  // no stand-in address for an account without one
    EXPECT_EQ(body["password"], "secret1");
    EXPECT_EQ(body["wantsEmails"], false);
    EXPECT_EQ(body["recentlyPlayed"], json::array());
    EXPECT_EQ(body["devicePushId"], "simulator");
    // Sign-up takes two requests. This answer to the first one sets off the login, which stays
    // unanswered until further down.
    ASSERT_TRUE(s.answer("POST", "/users", 201, R"({"objectId":"n1","sessionToken":"r:n1","createdAt":"x"})"));
    s.wait(400);
    // Success shows before the login answers.
    EXPECT_EQ(s.alertMessage(), s.localize("accountCreated"));
    EXPECT_EQ(s.current(), AccountScene::sceneName);
    const auto* login = s.lastRequest("POST", "/login");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(json::parse(login->request.body)["password"], "secret1");
    s.closeAlert();
    ASSERT_TRUE(s.answer("POST", "/login", 200,
                         R"({"objectId":"n1","username":"alice","sessionToken":"r:n1"})"));
    // A longer wait than elsewhere, to let the change of scene to the main menu finish.
    s.wait(1200);
    EXPECT_EQ(s.current(), "mainMenuScene");
    // The login answer above contains no password, so this value must have been kept from the
    // form.
    EXPECT_EQ(s.app->user().loggedInUser.password, "secret1");
}

TEST_F(Account, ARefusedSignUpShowsTheServersTextAndKeepsTheForm) {
    open();
    fill({"alice", "a@b.c", "a@b.c", "secret1", "secret1"});
    pressButton(AccountScene::createButton);
    ASSERT_TRUE(s.answer("POST", "/users", 400, R"({"code":202,"error":"Account already exists for this username."})"));
    s.wait(400);
    // The server's sentence is shown word for word, not a text from the string table.
    EXPECT_EQ(s.alertMessage(), "Account already exists for this username.");
    EXPECT_EQ(fieldOf("email").text(), "a@b.c");
}

TEST_F(Account, AWrongPasswordOffersResetOnUpdateButOnlyOkOnDeletion) {
    logIn();
    open();
    // Update goes straight to the password prompt, while deletion below first asks for
    // confirmation with a warning.
    pressButton(AccountScene::updateButton);
    enterPassword("wrong!");
    EXPECT_EQ(s.alertMessage(), s.localize("incorrect password message"));
    EXPECT_NE(s.app->alertView().negativeButton(), nullptr);  // RESET
    // The message must be closed before the next button is pressed, or the deletion warning would
    // not be the alert being read.
    s.closeAlert();
    pressButton(AccountScene::deleteButton);
    EXPECT_EQ(s.alertMessage(), s.localize("delete warning"));
    s.closeAlert();  // YES
    enterPassword("wrong!");
    EXPECT_EQ(s.alertMessage(), s.localize("Incorrect Password"));
    EXPECT_EQ(s.app->alertView().negativeButton(), nullptr);
    // A wrong password is found out by the app itself: neither the deletion nor the update is
    // sent.
    EXPECT_EQ(s.count("DELETE", "/users"), 0u);
    EXPECT_EQ(s.count("PUT", "/users/u1"), 0u);
}

TEST_F(Account, UpdateSendsTheNewAddressAndKeepsItLocally) {
    logIn();
    open();
    // Emptied first, so that the typed address is the whole content of the field whatever the form
    // had filled in.
    fieldOf("email").setText("");
    // Typed with capitals while the repeat below has none; the two match because the field turns
    // letters small as they are typed.
    typeInto("email", "New@Example.com");
    fieldOf("repeatEmail").setText("");
    typeInto("repeatEmail", "new@example.com");
    pressButton(AccountScene::updateButton);
    enterPassword("secret1");
    const auto* put = s.lastRequest("PUT", "/users/u1");
    ASSERT_NE(put, nullptr);
    // Compares the whole body, so an extra or missing key fails the test as well as a wrong value.
    EXPECT_EQ(json::parse(put->request.body),
              (json{{"username", "alice"}, {"email", "new@example.com"}, {"password", "secret1"}}));
    ASSERT_TRUE(s.answer("PUT", "/users/u1", 200, R"({"updatedAt":"2026-12-27T17:00:00.000Z","sessionToken":"r:new"})"));
    s.wait(400);
    EXPECT_EQ(s.alertMessage(), s.localize("updated successfully"));
    // The answer to the update brings a new session token, which must replace "r:alice" for later
    // requests.
    EXPECT_EQ(s.app->parse().getSessionToken(), "r:new");
    // The server's answer does not repeat the address, so the app has to take it from the form.
    EXPECT_EQ(s.app->user().loggedInUser.email, "new@example.com");
}

TEST_F(Account, WhileAnAlertIsUpTheFieldsHideAndOnlyPlainTextsShow) {
    open();
    // Password given and its repeat left out, which is enough for the form check to refuse the
    // form and raise an alert.
    fill({"alice", "a@b.c", "", "secret1", ""});
    s.app->keyboard().setKeyboardFocus(nullptr);
    pressButton(AccountScene::createButton);  // the form check fails: an alert
    ASSERT_NE(s.app->alertView().currentAlertView(), nullptr);
    s.wait(50);
    for (const auto& f : screen()->fields()) EXPECT_FALSE(f.field->isVisible()) << f.descriptor->propertyName;
    EXPECT_EQ(screen()->field("username")->substituteLabel->text(), "alice");
    EXPECT_EQ(screen()->field("email")->substituteLabel->text(), "a@b.c");
    // The password is left blank and not copied into the plain label, where it would be readable.
    EXPECT_EQ(screen()->field("password")->substituteLabel->text(), "");
    s.shoot("account-alert-up");
    s.closeAlert();
    s.wait(50);
    for (const auto& f : screen()->fields()) EXPECT_TRUE(f.field->isVisible()) << f.descriptor->propertyName;
    // Once the alert is gone the username can be edited again, so its label is emptied and the
    // name does not show twice.
    EXPECT_EQ(screen()->field("username")->substituteLabel->text(), "");
}

TEST_F(Account, DeletionResignsFromOpenOnlineMatchesFirstAndARefusalChangesNothing) {
    logIn();
    // Only this match calls for a resignation: "done" is already over and "local" is played on one
    // device.
    addMatch("open", wd::turnBasedPlay, false);
    addMatch("done", wd::turnBasedPlay, true);
    addMatch("local", wd::passAndPlay, false);
    open();
    pressButton(AccountScene::deleteButton);
    s.closeAlert();  // YES
    enterPassword("secret1");
    EXPECT_EQ(resigned, std::vector<std::string>{"open"});
    // The path uses the devicePushId set in logIn().
    const auto* inst = s.lastRequest("PUT", "/installations/inst1");
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(json::parse(inst->request.body), (json{{"channels", {"Account_Deleted"}}}));
    // The deletion waits for the resignation's save.
    EXPECT_EQ(s.count("DELETE", "/users/u1"), 0u);
    // Plays the moment when the resignation has been saved; the deletion request may go out from
    // here on.
    landings.front()();
    s.wait(50);
    ASSERT_EQ(s.count("DELETE", "/users/u1"), 1u);
    ASSERT_TRUE(s.answer("DELETE", "/users/u1", 400, R"({"code":1,"error":"nope"})"));
    s.wait(400);
    EXPECT_EQ(s.alertMessage(), s.localize("problem deleting"));
    // After the refusal the user, the token and the three matches must all still be there, so the
    // player can carry on or try again.
    EXPECT_EQ(s.app->user().loggedInUser.username, "alice");
    EXPECT_TRUE(s.app->parse().getSessionToken().has_value());
    EXPECT_EQ(s.app->gameManager().listOfMatches.size(), 3u);
}

TEST_F(Account, ACompletedDeletionLogsOutAndShowsTheEmptyFormAgain) {
    logIn();
    open();
    bool heard = false;
    s.app->eventBus().addEventListener(wd::LoginManager::loggedInUserWasUpdated,
                                       [&](const platform::Event&) { heard = true; });
    // No matches were added, so there is no resignation to wait for and the deletion request
    // follows the password directly.
    pressButton(AccountScene::deleteButton);
    s.closeAlert();
    enterPassword("secret1");
    ASSERT_TRUE(s.answer("DELETE", "/users/u1", 200, "{}"));
    // Checked before any waiting: the token goes as soon as the deletion is answered.
    EXPECT_FALSE(s.app->parse().getSessionToken().has_value());
    // An update of the same user is waiting as well and finds the account gone. Its 404 must not
    // stop the logout or replace the success message.
    ASSERT_TRUE(s.answer("PUT", "/users/u1", 404, R"({"code":101,"error":"Object not found."})"));
    s.wait(400);
    EXPECT_TRUE(heard);
    EXPECT_EQ(s.alertMessage(), s.localize("permanently deleted"));
    EXPECT_FALSE(s.app->user().loggedInUser.isLoggedIn());
    EXPECT_EQ(s.current(), AccountScene::sceneName);
    // The fields stay hidden while an alert is up, so it has to be closed before their visibility
    // can be checked.
    s.closeAlert();
    s.wait(50);
    EXPECT_TRUE(screen()->field("username")->field->isVisible());
    EXPECT_TRUE(fieldOf("username").text().empty());
    EXPECT_TRUE(screen()->toolbar()->button(AccountScene::createButton)->touchEnabled());
}

}  // namespace

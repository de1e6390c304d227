// The user record and the login manager over a scripted backend, with the local store on
// SQLite and the secrets in memory: the login answers against the alerts, the stored user,
// the session token and loggedInUserWasUpdated; the record's repairs; reset and logout.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/DatabaseManager.h"
#include "support/MatchManagers.h"
#include "support/ScriptedTransport.h"

using Json = nlohmann::json;
using platform::Millis;
using wd::testing::ScriptedTransport;

namespace {

// Fills in nothing but the username, which is enough for passwordForUser and sessionTokenForUser
// to find what is held for that name.
wd::StoredUser named(const std::string& username) {
    wd::StoredUser user;
    user.username = username;
    return user;
}

// The transport is declared before the managers because they hold a reference to it and members
// are destroyed in reverse order. The managers may still send while they are being destroyed, as
// the logout at close shows, so the transport has to outlive them.
struct LoginTest : ::testing::Test {
    ScriptedTransport transport;
    wdtest::MatchManagers m{transport};
    int userUpdates = 0;
    std::vector<wd::UserRecord> successes;

    // Both listeners only record. userUpdates counts the events of failed and successful logins
    // alike, while successes grows only when the success hook runs. gtest builds a new fixture for
    // each test, so both start empty.
    void SetUp() override {
        m.app->eventBus().addEventListener(wd::LoginManager::loggedInUserWasUpdated,
                                           [this](const platform::Event&) { ++userUpdates; });
        m.loginManager.loginWasSuccessfulForUser = [this](const wd::UserRecord& u) { successes.push_back(u); };
    }

    wd::DatabaseManager& db() { return m.app->databaseManager(); }
    std::optional<std::string> storedUserId() { return db().userDefaultsValueForKey(wd::userDefaultKeys::loggedInUser); }

    // The requests sent so far whose method and path (after /parse/) are these.
    std::vector<ScriptedTransport::Sent> sent(const std::string& method, const std::string& path) const {
        // Returns copies, so a caller can keep them while later requests make transport.sent grow.
        std::vector<ScriptedTransport::Sent> out;
        for (const auto& s : transport.sent) {
            // "/parse/" is seven characters long, hence at + 7. A URL ending in
            // /parse/users/u1?x=1 gives "users/u1?x=1", and the cut at '?' leaves "users/u1".
            // Without a '?' the find gives npos and the whole rest is compared; without "/parse/"
            // the rest is empty and matches no real path.
            const auto at = s.request.url.find("/parse/");
            const std::string rest = at == std::string::npos ? "" : s.request.url.substr(at + 7);
            if (s.request.method == method && rest.substr(0, rest.find('?')) == path) out.push_back(s);
        }
        return out;
    }
    // Parsing with exceptions turned off gives a discarded value for a body that is not JSON, so a
    // bad body shows up as a failed comparison and not as an exception out of the test.
    static Json body(const ScriptedTransport::Sent& s) { return Json::parse(s.request.body, nullptr, false); }

    // Opens the login dialog and presses its OK with what the player typed.
    void typeIntoLoginDialog(const std::string& username, const std::string& password) {
        // The recorded dialogs stay in entries after they are answered, so the check is for one
        // more than before and the helper can be used several times in one test. An ASSERT that
        // fails in here leaves only this helper; the calling test goes on.
        const std::size_t before = m.modals.entries.size();
        m.loginManager.displayLoginDialog();
        ASSERT_EQ(m.modals.entries.size(), before + 1);
        const auto& entry = m.modals.entries.back();
        EXPECT_EQ(entry.title, "Login");
        EXPECT_EQ(entry.negativeActionTitle, "CANCEL");
        EXPECT_EQ(entry.positiveActionTitle, "OK");
        EXPECT_FALSE(entry.requirePasswordOnly) << "the two-field form";
        EXPECT_FALSE(entry.passwordFieldOverridePlaceholder) << "a masked password";
        EXPECT_TRUE(entry.forgotPasswordButtonPressed);
        ASSERT_TRUE(entry.submittedUsernameAndPassword);
        entry.submittedUsernameAndPassword(username, password);
    }

    // A user "bea" logged in before, as start-up would have restored her.
    void bea() {
        // Sets the three places where a login lives: the record in memory, the session token of
        // the backend client and the user id in the local store. The fields are written directly,
        // so no loggedInUserWasUpdated event is counted for it.
        m.user.loggedInUser.objectId = "bea1";
        m.user.loggedInUser.username = "bea";
        m.parse.setSessionToken("r:bea");
        db().userDefaultsUpdateValueWithKey(std::string("bea1"), wd::userDefaultKeys::loggedInUser);
    }
};

// Drives the whole path for each answer: dialog, overlay, request, answer, event, then either the
// alert or the stored login. The fixture's own managers stay idle here.
TEST_F(LoginTest, TheLoginAnswerTable) {
    struct Case {
        std::string name;
        int status;
        std::string answer;
        std::optional<std::string> alertMessageKey;  // none: logged in
        platform::HttpFailure failure = platform::HttpFailure::none;
    };
    // The status is weighed before the error code. Code 101 with a 404 is a wrong password, but
    // the same code with a 502 is a problem of the server. A 200 is not enough either: without an
    // objectId, or with a body that is not JSON, the login counts as failed.
    const std::vector<Case> cases = {
        {"refused", 404, R"({"code":101,"error":"Invalid username/password."})", "invalidUsernameOrPassword"},
        {"an empty name refused", 400, R"({"code":200,"error":"username/email is required."})",
         "invalidUsernameOrPassword"},
        {"success with objectId", 200,
         R"({"objectId":"u1","username":"ann","email":"ann@example.test","sessionToken":"r:ann","wantsHomeMessage":true,"totalGames":0})",
         std::nullopt},
        {"success without objectId", 200, R"({"username":"ann","sessionToken":"r:ann"})", "problemLoggingIn"},
        {"no answer", -1, "", "problemLoggingIn"},
        {"not JSON", 200, "<html>", "problemLoggingIn"},
        // A server in trouble is not a wrong password.
        {"server error", 500, R"({"code":1,"error":"Internal server error."})", "problemLoggingIn"},
        {"server error without a body", 500, "", "problemLoggingIn"},
        {"service unavailable", 503, "<html>Service Unavailable</html>", "problemLoggingIn"},
        {"bad gateway", 502, R"({"code":101,"error":"upstream"})", "problemLoggingIn"},
        {"too many requests", 429, R"({"code":1,"error":"Too many requests."})", "problemLoggingIn"},
        {"answer cut off at its bound", -1, "", "problemLoggingIn", platform::HttpFailure::tooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own transport and managers, because a successful login leaves a user,
        // a token and a stored password behind that would spoil the checks of the failing cases
        // after it.
        ScriptedTransport t;
        wdtest::MatchManagers mm{t};
        int updates = 0;
        mm.app->eventBus().addEventListener(wd::LoginManager::loggedInUserWasUpdated,
                                            [&](const platform::Event&) { ++updates; });
        std::optional<wd::UserRecord> hooked;
        mm.loginManager.loginWasSuccessfulForUser = [&](const wd::UserRecord& u) { hooked = u; };
        mm.loginManager.displayLoginDialog();
        mm.modals.entries.back().submittedUsernameAndPassword("ann", "pa ss");
        ASSERT_EQ(mm.modals.busyMessages, std::vector<std::string>{"Authenticating..."});
        platform::HttpResponse response;
        response.status = c.status;
        response.body = c.answer;
        // A status of -1 means that no answer came, and a failure kind has to go with it. The "no
        // answer" case names none and becomes timedOut; the case cut off at its bound keeps its
        // tooLarge; cases with a real status keep none.
        response.failure = c.status == -1 && c.failure == platform::HttpFailure::none ? platform::HttpFailure::timedOut
                                                                                      : c.failure;
        ASSERT_TRUE(t.complete(t.sent.back().id, response));
        EXPECT_FALSE(mm.modals.busyShowing) << "the overlay goes with the answer";
        // Listeners hear exactly one event per answer, whether the login worked or not, so they
        // cannot take the event itself as a sign of success.
        EXPECT_EQ(updates, 1);
        EXPECT_TRUE(mm.modals.alerts.empty()) << "an error alert waits for the overlay to close";
        // Long enough for the delayed error alert to come up. The success case waits as well,
        // which shows that no alert follows later.
        mm.wait(Millis{300});

        auto& database = mm.app->databaseManager();
        // After a failure nothing of the attempt may remain: no user in memory, no stored id, no
        // password kept for the typed name, no hook call and no fetch of the matches.
        if (c.alertMessageKey) {
            ASSERT_EQ(mm.modals.alerts.size(), 1u);
            const auto& alert = mm.modals.alerts.front();
            EXPECT_EQ(alert.title, mm.text("ERROR!"));
            EXPECT_EQ(alert.message, mm.text(*c.alertMessageKey));
            EXPECT_EQ(alert.negativeActionTitle, "TRY AGAIN");
            EXPECT_EQ(alert.positiveActionTitle, "OK");
            EXPECT_FALSE(mm.user.loggedInUser.isLoggedIn());
            EXPECT_FALSE(database.userDefaultsValueForKey(wd::userDefaultKeys::loggedInUser));
            EXPECT_FALSE(database.passwordForUser(named("ann")));
            EXPECT_FALSE(hooked);
            EXPECT_EQ(mm.fetchesOfAllMatches, 0);
        } else {
            EXPECT_TRUE(mm.modals.alerts.empty());
            EXPECT_EQ(mm.user.loggedInUser.objectId, "u1");
            // The answer carries no password, so the record takes the typed one. The repeat fields
            // are filled from the password and the email, so that they agree with them from the
            // start.
            EXPECT_EQ(mm.user.loggedInUser.password, "pa ss");
            EXPECT_EQ(mm.user.loggedInUser.repeatPassword, "pa ss");
            EXPECT_EQ(mm.user.loggedInUser.repeatEmail, "ann@example.test");
            EXPECT_EQ(mm.parse.getSessionToken(), "r:ann");
            // The id is kept in the user defaults, while the password and the token are looked up
            // by username. All three have to be written for the login to be found again in the
            // local store.
            EXPECT_EQ(database.userDefaultsValueForKey(wd::userDefaultKeys::loggedInUser), "u1");
            EXPECT_EQ(database.passwordForUser(named("ann")), "pa ss");
            EXPECT_EQ(database.sessionTokenForUser(named("ann")), "r:ann");
            ASSERT_TRUE(hooked);
            EXPECT_EQ(hooked->objectId, "u1");
            EXPECT_EQ(mm.fetchesOfAllMatches, 1);
        }
    }
}

// The password holds characters with a meaning in URLs and forms (&, =, #, + and a space) and some
// outside ASCII. It has to arrive unchanged in the JSON body.
TEST_F(LoginTest, TheLoginIsSentWithoutTheOldSessionAndCarriesTheCredentialsAsTyped) {
    bea();
    const std::string password = "p&ss=w#rd +ünïcødé";
    typeIntoLoginDialog("ann", password);
    const auto logins = sent("POST", "login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(body(logins[0]), (Json{{"username", "ann"}, {"password", password}}));
    EXPECT_EQ(logins[0].request.url.find(password), std::string::npos) << "never in the URL";
    // The client still held bea's token when the dialog was submitted, so the login has to set it
    // aside before it sends.
    EXPECT_FALSE(ScriptedTransport::header(logins[0].request, "X-Parse-Session-Token"));
    EXPECT_EQ(m.loginManager.userPassword, password);
}

TEST_F(LoginTest, AFailedLoginLeavesTheUserWhoWasLoggedInAsTheyWere) {
    bea();
    const wd::UserRecord before = m.user.loggedInUser;
    // Covers a refusal and a missing answer, since both have to put the old session back. The
    // second round starts from what the first one restored, so a token lost in round one would
    // also show in round two.
    for (const int status : {404, -1}) {
        typeIntoLoginDialog("ann", "wrong");
        ASSERT_TRUE(transport.answerLast(status, status == -1 ? "" : R"({"code":101,"error":"Invalid username/password."})"));
        EXPECT_EQ(m.user.loggedInUser, before);
        EXPECT_EQ(storedUserId(), "bea1");
        EXPECT_EQ(m.parse.getSessionToken(), "r:bea") << "her session is held again";
    }
    // One event for each of the two failed attempts.
    EXPECT_EQ(userUpdates, 2);
    EXPECT_TRUE(successes.empty());
}

TEST_F(LoginTest, TryAgainReopensTheDialogAndOkOnlyClosesTheAlert) {
    typeIntoLoginDialog("ann", "wrong");
    transport.answerLast(404, R"({"code":101,"error":"Invalid username/password."})");
    // The alert comes up with a delay after the answer, so its callbacks can be reached only after
    // this wait.
    m.wait(Millis{300});
    ASSERT_EQ(m.modals.alerts.size(), 1u);
    EXPECT_FALSE(m.modals.alerts[0].positiveCallback) << "OK closes the alert only";
    ASSERT_TRUE(m.modals.alerts[0].negativeCallback);
    m.modals.alerts[0].negativeCallback();
    EXPECT_EQ(m.modals.entries.size(), 1u);
    // The dialog does not reopen inside the callback but about 300 ms later. At 299 ms there is
    // still the one old entry; 35 ms more makes 334 ms and the second dialog is there.
    m.wait(Millis{299});
    EXPECT_EQ(m.modals.entries.size(), 1u);
    m.wait(Millis{35});
    ASSERT_EQ(m.modals.entries.size(), 2u);
    EXPECT_EQ(m.modals.entries[1].title, "Login");
}

TEST_F(LoginTest, WithoutAConnectionTheDialogSaysSoAndSendsNothing) {
    // The dialog still opens without a connection, as the helper asserts. The connection is tested
    // when OK is pressed, before the overlay and the request.
    m.connectivity.report(false);
    typeIntoLoginDialog("ann", "pw");
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_TRUE(m.modals.busyMessages.empty());
    // No wait is needed here: there is no overlay to close first, so this alert comes up at once.
    ASSERT_EQ(m.modals.alerts.size(), 1u);
    EXPECT_EQ(m.modals.alerts[0].title, "INTERNET CONNECTION");
    EXPECT_EQ(m.modals.alerts[0].message, m.text("noInternetForAccountAction"));
    EXPECT_EQ(m.modals.alerts[0].positiveActionTitle, "OK");
    EXPECT_EQ(userUpdates, 0);
}

// Comparing the whole list checks the number of calls too: one OK has to give exactly one call,
// with the values as typed.
TEST_F(LoginTest, TheHookOfTheDialogHearsTheCredentials) {
    std::vector<std::pair<std::string, std::string>> heard;
    m.loginManager.loginDialogDidCloseWithUsernameAndPassword = [&](const std::string& u, const std::string& p) {
        heard.emplace_back(u, p);
    };
    typeIntoLoginDialog("ann", "pw");
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, std::string>>{{"ann", "pw"}}));
}

// This entry point skips what the dialog does before sending. It sends even when offline, shows no
// overlay and keeps the current token on the request, so a caller has to see to those things.
TEST_F(LoginTest, TheDirectLoginNeitherTestsNorShowsNorDropsTheSession) {
    m.connectivity.report(false);
    m.parse.setSessionToken("r:new");
    m.loginManager.userPassword = "from the form";
    m.loginManager.loginWithUsernameAndPassword("ann", "secret");
    ASSERT_EQ(sent("POST", "login").size(), 1u);
    EXPECT_EQ(ScriptedTransport::header(transport.last(), "X-Parse-Session-Token"), "r:new");
    EXPECT_TRUE(m.modals.busyMessages.empty());
    transport.answerLast(200, R"({"objectId":"u1","username":"ann","sessionToken":"r:ann"})");
    // The password sent was "secret", yet the record gets the value of userPassword. Whoever calls
    // the direct login has to set userPassword first, or the record ends up with whatever was
    // there before.
    EXPECT_EQ(m.user.loggedInUser.password, "from the form");
    EXPECT_EQ(userUpdates, 1);
}

TEST_F(LoginTest, ASuccessfulLoginWritesTheDeviceIdsAndTheSearchArrays) {
    // The device values have to be in the local store before the login, because the write that
    // follows a successful login takes them from there.
    db().userDefaultsUpdateValueWithKey(std::string("inst7"), wd::userDefaultKeys::devicePushId);
    db().userDefaultsUpdateValueWithKey(std::string("ios"), wd::userDefaultKeys::deviceType);
    typeIntoLoginDialog("ann", "pw");
    // wantsHomeMessage is present and totalGames equals wins, so the record needs no repair. A
    // repair would add PUTs to the same path and upset the count of two below.
    transport.answerLast(200, R"({"objectId":"u1","username":"ann","email":"an@x.test","sessionToken":"r:ann",
                                  "wantsHomeMessage":true,"wins":1,"totalGames":1})");
    const auto puts = sent("PUT", "users/u1");
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(body(puts[0]), (Json{{"deviceType", "ios"}, {"devicePushId", "inst7"}, {"version", "1.0.5"}}));
    EXPECT_EQ(body(puts[1]), (Json{{"usernameArray", {"an", "ann"}}, {"emailArray", {"an", "an@", "an@x", "an@x.",
                                                                                    "an@x.t", "an@x.te", "an@x.tes",
                                                                                    "an@x.test"}}}));
    // The new token has to be in place before these writes are sent, since they already go out
    // under the new session.
    for (const auto& p : puts) EXPECT_EQ(ScriptedTransport::header(p.request, "X-Parse-Session-Token"), "r:ann");
    EXPECT_EQ(m.user.loggedInUser.devicePushId, "inst7");
}

TEST_F(LoginTest, TheRecordIsRepairedOnlyWithASessionToken) {
    // The record lacks wantsHomeMessage and its total is wrong: 3 wins + 2 losses + 1 draw + 1
    // resignation make 7, not 9.
    const Json fetched{{"objectId", "u1"},  {"username", "ann"}, {"wins", 3},      {"losses", 2},
                       {"draws", 1},        {"resigns", 1},      {"autoResigns", 4}, {"totalGames", 9}};
    auto record = m.user.newWithResponse(fetched);
    ASSERT_TRUE(record);
    EXPECT_TRUE(transport.sent.empty()) << "no session: neither check runs";
    EXPECT_FALSE(record->wantsHomeMessage);

    m.parse.setSessionToken("r:ann");
    record = m.user.newWithResponse(fetched);
    ASSERT_TRUE(record);
    const auto puts = sent("PUT", "users/u1");
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(body(puts[0]), (Json{{"wantsHomeMessage", true}}));
    EXPECT_EQ(body(puts[1]), (Json{{"totalGames", 7}})) << "autoResigns is not a game of the total";
    EXPECT_EQ(record->wantsHomeMessage, true);
    EXPECT_EQ(record->totalGames, 9) << "the device keeps the old value until it fetches again";

    // Empties the list so that the check below sees only what the next record causes.
    transport.sent.clear();
    // Counters that are absent count as zero, so 2 wins match a total of 2. A wantsHomeMessage of
    // false is a choice of the user and is left alone; only a missing one is repaired.
    auto right = m.user.newWithResponse(Json{{"objectId", "u1"}, {"wantsHomeMessage", false}, {"wins", 2}, {"totalGames", 2}});
    EXPECT_TRUE(transport.sent.empty()) << "nothing to repair";
    EXPECT_EQ(right->wantsHomeMessage, false);
    // A response that is null or an array gives no record at all, so callers have to test the
    // result before using it.
    EXPECT_FALSE(m.user.newWithResponse(Json()));
    EXPECT_FALSE(m.user.newWithResponse(Json::array()));
}

TEST_F(LoginTest, ThePlaceholderAddressIsNoEmailAndTheResetThenAsksForOne) {
    const std::string placeholder = m.app->defaults().noEmailPlaceholderAddress;
    ASSERT_FALSE(placeholder.empty());
    // No session token is set, so building this record sends no repair and the transport stays
    // empty for the checks below.
    m.user.loggedInUser = *m.user.newWithResponse(Json{{"objectId", "u1"}, {"username", "ann"}, {"email", placeholder}});
    EXPECT_FALSE(m.user.loggedInUser.email);
    EXPECT_FALSE(m.user.loggedInUser.repeatEmail);

    // With no address on the record the reset cannot be sent yet, so it opens the one-field form,
    // which takes the address in its password field under another placeholder.
    m.loginManager.requestPasswordReset();
    EXPECT_TRUE(transport.sent.empty());
    ASSERT_EQ(m.modals.entries.size(), 1u);
    const auto& entry = m.modals.entries[0];
    EXPECT_EQ(entry.title, "RESET PASSWORD");
    EXPECT_EQ(entry.negativeActionTitle, "CANCEL");
    EXPECT_EQ(entry.positiveActionTitle, "RESET");
    EXPECT_TRUE(entry.requirePasswordOnly);
    EXPECT_EQ(entry.passwordFieldOverridePlaceholder, m.text("emailAddress"));
    EXPECT_FALSE(entry.forgotPasswordButtonPressed);

    // The typed address goes through the connection test, at the moment RESET is pressed. The form
    // can be submitted again afterwards, which the second half of the test uses.
    m.connectivity.report(false);
    entry.submittedText("ann@example.test");
    EXPECT_TRUE(transport.sent.empty());
    ASSERT_EQ(m.modals.alerts.size(), 1u);
    EXPECT_EQ(m.modals.alerts[0].message, m.text("noInternetForAccountAction"));

    m.connectivity.report(true);
    entry.submittedText("ann@example.test");
    ASSERT_EQ(sent("POST", "requestPasswordReset").size(), 1u);
    EXPECT_EQ(body(transport.sent.back()), (Json{{"email", "ann@example.test"}}));
    // On a failed reset the error text of the backend is shown word for word, under the general
    // alert title.
    transport.answerLast(400, R"({"code":205,"error":"No user found with email ann@example.test."})");
    ASSERT_EQ(m.modals.alerts.size(), 2u);
    EXPECT_EQ(m.modals.alerts[1].title, m.text("ALERT!"));
    EXPECT_EQ(m.modals.alerts[1].message, "No user found with email ann@example.test.");
    EXPECT_EQ(m.modals.alerts[1].positiveActionTitle, "OK");
}

// This path differs from the typed address in two ways: no form is opened and the connection is
// not tested, so the request goes out although the device reports itself offline.
TEST_F(LoginTest, AKnownAddressIsResetAtOnceEvenWithoutAConnection) {
    m.user.loggedInUser.email = "ann@example.test";
    m.connectivity.report(false);
    m.loginManager.requestPasswordReset();
    EXPECT_TRUE(m.modals.entries.empty());
    ASSERT_EQ(sent("POST", "requestPasswordReset").size(), 1u);
    transport.answerLast(200, "{}");
    ASSERT_EQ(m.modals.alerts.size(), 1u);
    EXPECT_EQ(m.modals.alerts[0].title, m.text("passwordResetTitle"));
    EXPECT_EQ(m.modals.alerts[0].message, m.text("checkEmailForNewPasswordMessage"));
}

// The fixture's record has no address, so the button leads to the form that asks for one and not
// straight to a request.
TEST_F(LoginTest, TheForgottenPasswordButtonStartsTheReset) {
    m.loginManager.displayLoginDialog();
    m.modals.entries[0].forgotPasswordButtonPressed();
    ASSERT_EQ(m.modals.entries.size(), 2u);
    EXPECT_EQ(m.modals.entries[1].title, "RESET PASSWORD");
}

TEST_F(LoginTest, LogoutAsksFirstThenEndsTheSessionEverywhere) {
    bea();
    // One match is put in the list so that clearing it can be seen.
    m.gameManager.listOfMatches["g1"] = wd::MatchState{};
    int listUpdates = 0;
    m.app->eventBus().addEventListener(wd::GameManager::matchListsWereUpdated,
                                       [&](const platform::Event&) { ++listUpdates; });
    int called = 0;
    m.loginManager.logout([&] { ++called; });
    ASSERT_EQ(m.modals.alerts.size(), 1u);
    const auto& ask = m.modals.alerts[0];
    EXPECT_EQ(ask.title, m.text("LOGOUT?"));
    EXPECT_EQ(ask.message, "Are you sure you want to log out?");
    EXPECT_EQ(ask.negativeActionTitle, "NO");
    EXPECT_EQ(ask.positiveActionTitle, "YES");
    EXPECT_FALSE(ask.negativeCallback) << "NO only closes the question";
    EXPECT_TRUE(transport.sent.empty());

    // The order matters: the device id write must take the session token before the client forgets
    // it. The stored id, the token and the match list go at once, without waiting for the backend.
    ask.positiveCallback();
    const auto puts = sent("PUT", "users/bea1");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(body(puts[0]), (Json{{"deviceType", ""}, {"devicePushId", ""}}));
    EXPECT_EQ(ScriptedTransport::header(puts[0].request, "X-Parse-Session-Token"), "r:bea");
    EXPECT_FALSE(storedUserId());
    EXPECT_FALSE(m.parse.getSessionToken());
    EXPECT_TRUE(m.gameManager.listOfMatches.empty());
    EXPECT_EQ(listUpdates, 1);
    EXPECT_TRUE(m.user.loggedInUser.isLoggedIn()) << "the record goes when the backend has answered";
    EXPECT_EQ(called, 0);

    // Even a 500 completes the logout. The record is cleared and the caller's function runs once,
    // so a backend in trouble cannot keep the user logged in on the device.
    transport.answer(puts[0].id, 500, R"({"code":1,"error":"down"})");
    EXPECT_FALSE(m.user.loggedInUser.isLoggedIn());
    EXPECT_FALSE(m.user.loggedInUser.hasObjectId());
    EXPECT_EQ(m.user.loggedInUser, wd::UserRecord{});
    EXPECT_EQ(called, 1);
    const auto ends = sent("POST", "logout");
    ASSERT_EQ(ends.size(), 1u) << "the backend ends the session too";
    // The client lost its token when YES was pressed, so the logout must have kept its own copy
    // for this last request.
    EXPECT_EQ(ScriptedTransport::header(ends[0].request, "X-Parse-Session-Token"), "r:bea");
}

// Uses no fixture because the managers have to be destroyed inside the test while the transport
// lives on to be inspected.
TEST(LogoutAtClose, TheSessionEndsEvenWhenTheGameClosesBeforeTheDeviceIdWriteIsAnswered) {
    ScriptedTransport transport;
    platform::RequestId write = 0;
    {
        wdtest::MatchManagers m{transport};
        m.user.loggedInUser.objectId = "bea1";
        m.user.loggedInUser.username = "bea";
        m.parse.setSessionToken("r:bea");
        m.loginManager.logout();
        m.modals.alerts.at(0).positiveCallback();
        ASSERT_EQ(transport.sent.size(), 1u);
        write = transport.sent[0].id;
        EXPECT_EQ(transport.sent[0].request.method, "PUT");
        // The game closes here, the write still unanswered.
    }
    // The answer that would normally lead to the logout request never came, so it is sent while
    // the managers are being destroyed: the PUT is the first request and the POST the second.
    ASSERT_EQ(transport.sent.size(), 2u) << "the session is ended as the game closes";
    const auto& ending = transport.sent[1];
    EXPECT_EQ(ending.request.method, "POST");
    EXPECT_TRUE(ending.request.url.ends_with("/parse/logout"));
    EXPECT_EQ(ScriptedTransport::header(ending.request, "X-Parse-Session-Token"), "r:bea");
    EXPECT_TRUE(transport.cancelled.empty()) << "neither the write nor the end of the session is dropped";
    // Both requests are detached, in the order they were sent, so they can finish without the
    // managers that started them.
    EXPECT_EQ(transport.detached, (std::vector<platform::RequestId>{write, ending.id}));
}

// The record and the stored id name a user but the client holds no token. Pressing YES then leaves
// the record, the stored id and the match list as they were and sends nothing.
TEST_F(LoginTest, LogoutWithoutASessionChangesNothing) {
    m.user.loggedInUser.objectId = "bea1";
    m.user.loggedInUser.username = "bea";
    db().userDefaultsUpdateValueWithKey(std::string("bea1"), wd::userDefaultKeys::loggedInUser);
    m.gameManager.listOfMatches["g1"] = wd::MatchState{};
    m.loginManager.logout();
    m.modals.alerts[0].positiveCallback();
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ(storedUserId(), "bea1");
    EXPECT_EQ(m.gameManager.listOfMatches.size(), 1u);
    EXPECT_TRUE(m.user.loggedInUser.isLoggedIn());
}

TEST_F(LoginTest, TheUsersOwnWritesNeedAnObjectId) {
    // The token is set so that only the missing objectId can be what holds the four writes back.
    m.parse.setSessionToken("r:x");
    m.user.updateUsersDeviceId();
    m.user.updateSearchArrays();
    m.user.updateRecentlyPlayed();
    m.user.recordResignationOnServer("g7");
    EXPECT_TRUE(transport.sent.empty());

    m.user.loggedInUser.objectId = "u1";
    m.user.updateRecentlyPlayed();
    EXPECT_TRUE(transport.sent.empty()) << "no list, nothing to write";
    m.user.loggedInUser.recentlyPlayed = std::vector<std::string>{"u9", "u8"};
    m.user.updateRecentlyPlayed();
    // Resignations go through a server function that adds to the counter, and not through a PUT of
    // a total worked out on the device.
    m.user.recordResignationOnServer("g7");
    ASSERT_EQ(transport.sent.size(), 2u);
    EXPECT_EQ(body(transport.sent[0]), (Json{{"recentlyPlayed", {"u9", "u8"}}}));
    EXPECT_TRUE(transport.sent[1].request.url.ends_with("/functions/incrementStats"));
    EXPECT_EQ(body(transport.sent[1]), (Json{{"objectId", "u1"},
                                             {"propertyToIncrement", "resigns"},
                                             {"incrementTotalGames", true},
                                             {"incrementBy", 1},
                                             {"matchObjectId", "g7"}}))
        << "the server counts a resignation only for the match the user has just left";
}

// Reading converts what it can: the text "3" becomes 3 and the number 1 becomes true, while the 5
// among the recently played names is dropped and its neighbours are kept.
TEST(UserRecord, ReadsLenientlyKeepsUnknownFieldsAndNeverWritesTheSecrets) {
    const Json j{{"objectId", "u1"},        {"username", "ann"},  {"password", "pw"}, {"sessionToken", "r:t"},
                 {"repeatPassword", "pw"},  {"wins", "3"},        {"wantsEmails", 1}, {"recentlyPlayed", {"a", 5, "b"}},
                 {"favouriteColour", "Red"}};
    const wd::UserRecord u = wd::UserRecord::fromJson(j);
    EXPECT_EQ(u.password, "pw");
    EXPECT_EQ(u.sessionToken, "r:t");
    EXPECT_EQ(u.wins, 3);
    EXPECT_EQ(u.wantsEmails, true);
    EXPECT_EQ(u.recentlyPlayed, (std::vector<std::string>{"a", "b"}));
    const Json out = u.toJson();
    EXPECT_EQ(out["favouriteColour"], "Red");
    // fromJson accepts the secrets but toJson leaves them out, so a record that is read and
    // written again loses them. They have to be stored separately.
    for (const char* secret : {"password", "sessionToken", "repeatPassword", "repeatEmail"})
        EXPECT_FALSE(out.contains(secret)) << secret;
    // JSON that is not an object gives an empty record and no exception.
    EXPECT_EQ(wd::UserRecord::fromJson(Json("text")), wd::UserRecord{});
}

}  // namespace

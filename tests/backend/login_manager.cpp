// The login manager and the user record against the real local Parse Server (scripts/backend
// start, then eval "$(scripts/backend env)"): logins with every kind of input, the record's
// repair, and a logout after which the old session token is refused.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DatabaseManager.h"
#include "support/BackendAccounts.h"
#include "support/HttpPump.h"
#include "support/LoopbackServer.h"
#include "support/MatchManagers.h"

using Json = nlohmann::json;
using platform::Millis;
using wdtest::Account;
using wdtest::BackendClient;
using wdtest::BackendConfig;

namespace {

// Each test runs the game's own managers against the real server, and BackendClient gives a second
// view of that server which does not go through the game. The order of the members matters: m is
// built from http, so http is declared first and destroyed last of the two.
class LoginOnBackend : public ::testing::Test {
protected:
    void SetUp() override {
        const auto config = BackendConfig::fromEnvironment();
        if (!config)
            GTEST_SKIP() << "no local backend: run scripts/backend start and eval \"$(scripts/backend env)\"";
        client = std::make_unique<BackendClient>(*config);
        accounts = std::make_unique<wdtest::BackendAccounts>(*client);
        m = std::make_unique<wdtest::MatchManagers>(http, accounts->parseConfig());
        // A refused login raises this event too, as the bad-input test relies on, so the count
        // tells that a login was answered, not that it succeeded.
        m->app->eventBus().addEventListener(wd::LoginManager::loggedInUserWasUpdated,
                                            [this](const platform::Event&) { ++userUpdates; });
    }

    // What a player does: open the dialog, type, press OK; then the answer and what it starts.
    void logInThroughTheDialog(const std::string& username, const std::string& password) {
        // userUpdates is not reset between the logins of one test, so the wait below is for a rise
        // above this value and not for a fixed count.
        const int before = userUpdates;
        m->loginManager.displayLoginDialog();
        ASSERT_FALSE(m->modals.entries.empty());
        m->modals.entries.back().submittedUsernameAndPassword(username, password);
        ASSERT_TRUE(wd::testing::pumpUntil(http, [&] { return userUpdates > before; })) << "the login was answered";
        // The event comes before the requests it sets off are answered. Without this step a test
        // could read the user record on the server before the login's own changes are saved.
        settle();
        m->wait(Millis{300});
    }
    // Until every request that the answer started has been answered too.
    void settle() { ASSERT_TRUE(wd::testing::pumpUntil(http, [&] { return m->parse.pendingRequestCount() == 0; })); }

    std::optional<std::string> storedUserId() {
        return m->app->databaseManager().userDefaultsValueForKey(wd::userDefaultKeys::loggedInUser);
    }
    bool tokenWorks(const std::string& token) { return client->get("users/me", token).status == 200; }

    platform::HttpClient http;
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<wdtest::BackendAccounts> accounts;
    std::unique_ptr<wdtest::MatchManagers> m;
    int userUpdates = 0;
};

TEST_F(LoginOnBackend, APasswordOfAnyKindLogsInAndTheUserIsStored) {
    // The password mixes characters that carry meaning in URLs, forms or format strings (&, =, #,
    // + and %s) with spaces and multi-byte letters, so it logs in only if no layer changes or
    // splits it.
    const Account ann = accounts->signUp("ann", "p&ss=w#rd +ünï 日本 %s");
    logInThroughTheDialog(ann.username, ann.password);
    EXPECT_TRUE(m->modals.alerts.empty());
    EXPECT_EQ(m->user.loggedInUser.objectId, ann.id);
    EXPECT_EQ(m->user.loggedInUser.password, ann.password);
    ASSERT_TRUE(m->parse.getSessionToken());
    EXPECT_TRUE(tokenWorks(*m->parse.getSessionToken()));
    EXPECT_EQ(storedUserId(), ann.id);
    wd::StoredUser stored;
    stored.username = ann.username;
    EXPECT_EQ(m->app->databaseManager().passwordForUser(stored), ann.password);
    EXPECT_EQ(m->app->databaseManager().sessionTokenForUser(stored), m->parse.getSessionToken());
    EXPECT_EQ(m->fetchesOfAllMatches, 1);

    // Read from the server after settle, these values show what the login wrote there. The
    // defaults given to value() make an absent field fail its comparison instead of throwing.
    const Json onBackend = accounts->userRecord(ann);
    EXPECT_EQ(onBackend.value("version", ""), "1.0.5");
    EXPECT_EQ(onBackend.value("devicePushId", ""), "simulator") << "the device's stored push id";
    ASSERT_TRUE(onBackend.contains("usernameArray"));
    EXPECT_EQ(onBackend["usernameArray"].back(), ann.username);
    EXPECT_EQ(onBackend["emailArray"].back(), ann.email);
}

TEST_F(LoginOnBackend, BadInputGivesItsAlertAndLeavesTheStoredUserAsItWas) {
    const Account bea = accounts->signUp("bea");
    logInThroughTheDialog(bea.username, bea.password);
    ASSERT_EQ(storedUserId(), bea.id);
    const std::string beasToken = *m->parse.getSessionToken();
    const wd::UserRecord before = m->user.loggedInUser;

    std::string upper = bea.username;
    // toupper is defined only for values that fit an unsigned char, and a plain char may be
    // negative, hence the cast. As Bea's password is right in the capitals case, its refusal shows
    // that names are matched by case.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        std::string name, username, password;
    };
    const std::vector<Case> cases = {
        {"wrong password", bea.username, bea.password + "x"},
        {"empty name", "", bea.password},
        {"overlong name", std::string(5000, 'q'), "pw"},
        {"name with spaces", "be a", bea.password},
        {"name in capitals", upper, bea.password},
        {"password with & = #", bea.username, "a&b=c#d"},
        {"password not ASCII", bea.username, "pässwört"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The alerts pile up over the loop; uncleared, the count of one below would hold for the
        // first case only.
        m->modals.alerts.clear();
        logInThroughTheDialog(c.username, c.password);
        ASSERT_EQ(m->modals.alerts.size(), 1u);
        EXPECT_EQ(m->modals.alerts[0].title, m->text("ERROR!"));
        EXPECT_EQ(m->modals.alerts[0].message, m->text("invalidUsernameOrPassword"));
        EXPECT_EQ(m->user.loggedInUser, before);
        EXPECT_EQ(storedUserId(), bea.id);
        EXPECT_EQ(m->parse.getSessionToken(), beasToken) << "still logged in as before";
    }
    // The checks in the loop look at the device alone. This one asks the server whether the seven
    // refused logins left the session valid there.
    EXPECT_TRUE(tokenWorks(beasToken));
}

// A login through the dialog of a game whose backend is the given one, and what it shows.
void expectProblemLoggingIn(const wd::ParseConfig& config) {
    // These managers are separate from the fixture's, because they talk to the server in config.
    // game is built from http, so http is declared first and outlives it.
    platform::HttpClient http;
    wdtest::MatchManagers game{http, config};
    int updates = 0;
    game.app->eventBus().addEventListener(wd::LoginManager::loggedInUserWasUpdated,
                                          [&](const platform::Event&) { ++updates; });
    game.loginManager.displayLoginDialog();
    game.modals.entries.back().submittedUsernameAndPassword("ann", "pw");
    ASSERT_TRUE(wd::testing::pumpUntil(http, [&] { return updates == 1; }));
    game.wait(Millis{300});
    ASSERT_EQ(game.modals.alerts.size(), 1u);
    EXPECT_EQ(game.modals.alerts[0].message, game.text("problemLoggingIn"));
    EXPECT_FALSE(game.user.loggedInUser.isLoggedIn());
    EXPECT_FALSE(game.app->databaseManager().userDefaultsValueForKey(wd::userDefaultKeys::loggedInUser));
}

TEST_F(LoginOnBackend, ABackendThatDoesNotAnswerIsAProblemLoggingIn) {
    // The handler writes no answer, so the login can only end by the client giving up. The config
    // allows 300 ms here, against 2000 ms in the test of failing servers.
    wd::testing::LoopbackServer silent([](int fd, const std::string&, const std::atomic<bool>& stopping) {
        wd::testing::LoopbackServer::waitForPeerClose(fd, stopping);
    });
    expectProblemLoggingIn({silent.url("/parse"), "app", "key", Millis{300}});
}

TEST_F(LoginOnBackend, AServerInTroubleIsAProblemLoggingInNotAWrongPassword) {
    struct Case {
        std::string name;
        std::string answer;
    };
    // The first body is JSON in Parse's error form and the second is HTML, so the alert cannot
    // depend on reading an error from the body. The third has status 200 and well-formed JSON and
    // fails on size alone: its id of 80 * 1024 = 81920 characters passes the bound of 64 * 1024 =
    // 65536 in the config below.
    const std::vector<Case> cases{
        {"500 from the server", wd::testing::httpAnswer(500, "Internal Server Error",
                                                        R"({"code":1,"error":"Internal server error."})")},
        {"503 from a proxy", wd::testing::httpAnswer(503, "Service Unavailable", "<h1>down</h1>", "text/html")},
        {"an answer past the bound", wd::testing::httpAnswer(200, "OK", "{\"objectId\":\"" +
                                                                          std::string(80 * 1024, 'u') + "\"}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wd::testing::LoopbackServer failing([&c](int fd, const std::string&, const std::atomic<bool>&) {
            wd::testing::LoopbackServer::writeAll(fd, c.answer);
        });
        expectProblemLoggingIn({failing.url("/parse"), "app", "key", Millis{2000}, 64 * 1024});
    }
}

TEST_F(LoginOnBackend, TheLoginRepairsTotalGamesAndTheHomeMessageFlag) {
    const Account cal = accounts->signUp("cal", "", Json{{"wantsHomeMessage", nullptr}});
    // Five disagrees with the result counters, which are zero for a new account. The login saves a
    // total that agrees with them, 0 + 0 + 0 + 0 = 0, while the device still shows the fetched 5.
    ASSERT_EQ(client->put("users/" + cal.id, {{"totalGames", 5}}, cal.token).status, 200);
    ASSERT_FALSE(accounts->userRecord(cal).contains("wantsHomeMessage"));

    logInThroughTheDialog(cal.username, cal.password);
    EXPECT_EQ(m->user.loggedInUser.totalGames, 5) << "the device keeps what it fetched";
    EXPECT_EQ(m->user.loggedInUser.wantsHomeMessage, true);
    const Json onBackend = accounts->userRecord(cal);
    EXPECT_EQ(onBackend.value("totalGames", -1), 0) << "no wins, losses, draws or resigns yet";
    EXPECT_EQ(onBackend.value("wantsHomeMessage", false), true);
}

TEST_F(LoginOnBackend, LogoutEndsTheSessionSoTheOldTokenIsRefused) {
    const Account dot = accounts->signUp("dot");
    logInThroughTheDialog(dot.username, dot.password);
    // Copied now because the logout clears the game's own token, and tried once so that the later
    // refusal can be put down to the logout.
    const std::string token = *m->parse.getSessionToken();
    ASSERT_TRUE(tokenWorks(token));

    bool done = false;
    m->loginManager.logout([&] { done = true; });
    ASSERT_EQ(m->modals.alerts.size(), 1u);
    // logout has only asked so far; this is the YES. The token and the stored user must be gone
    // when it returns, before anything is pumped, while done may need the pumping below.
    m->modals.alerts[0].positiveCallback();
    EXPECT_FALSE(m->parse.getSessionToken());
    EXPECT_FALSE(storedUserId());
    ASSERT_TRUE(wd::testing::pumpUntil(http, [&] { return done; }));
    settle();
    EXPECT_FALSE(m->user.loggedInUser.isLoggedIn());

    const auto refused = client->get("users/me", token);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body.value("code", 0), 209) << "Invalid session token";

    // The device fields were emptied while the session still held.
    const auto again = client->post("login", {{"username", dot.username}, {"password", dot.password}});
    ASSERT_EQ(again.status, 200) << again.text;
    EXPECT_EQ(again.body.value("deviceType", "?"), "");
    EXPECT_EQ(again.body.value("devicePushId", "?"), "");
}

TEST_F(LoginOnBackend, LogoutEndsTheSessionEvenWhenTheGameClosesAtOnce) {
    const Account eve = accounts->signUp("eve");
    ASSERT_TRUE(tokenWorks(eve.token));
    {
        platform::HttpClient closingHttp;
        // At the end of the block game is destroyed first and closingHttp after it, with the
        // logout's request still unanswered. The token comes from signUp and not from a login
        // through the dialog, so no follow-up requests of a login add to the pending count of one.
        wdtest::MatchManagers game{closingHttp, accounts->parseConfig()};
        // As start-up restores a stored user.
        game.user.loggedInUser.objectId = eve.id;
        game.user.loggedInUser.username = eve.username;
        game.parse.setSessionToken(eve.token);
        game.loginManager.logout();
        ASSERT_EQ(game.modals.alerts.size(), 1u);
        game.modals.alerts[0].positiveCallback();
        // YES, and the window closes before the next frame: nothing has been answered.
        EXPECT_EQ(game.parse.pendingRequestCount(), 1u);
    }
    // Asked once, without polling: the server must have ended the session by the time the two
    // destructors have returned.
    const auto refused = client->get("users/me", eve.token);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body.value("code", 0), 209) << "the session ended as the game closed";
}

}  // namespace

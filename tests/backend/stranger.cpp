// The backend tried as a stranger would, with nothing but the app id and REST key that ship
// in the game: for each way in, and for each kind of caller (logged out, a stranger with an
// account, a co-player of the match), the request is refused; and the game's own flows still
// work. Against the local backend (scripts/backend start, eval "$(scripts/backend env)").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/BackendAccounts.h"

using Json = nlohmann::json;
using wdtest::Account;
using wdtest::BackendAccounts;
using wdtest::BackendClient;
using wdtest::BackendConfig;
using wdtest::BackendMatch;
using wdtest::BackendReply;
namespace fs = std::filesystem;

namespace {

// The value only labels an attempt for the failure trace. Each request passes its own session
// token, so who is really asking depends on that token, and the two have to be kept in step by
// hand.
enum class Caller { loggedOut, stranger, coPlayer };

// The text goes into the trace of a failed attempt, next to the number of the way in.
const char* name(Caller c) {
    switch (c) {
        case Caller::loggedOut: return "logged out";
        case Caller::stranger: return "stranger";
        case Caller::coPlayer: return "co-player";
    }
    return "";
}

// The error number from a JSON reply, or 0 when the body is no object or has no "code". The
// is_object test comes first because value() throws on anything but an object.
int code(const BackendReply& r) { return r.body.is_object() ? r.body.value("code", 0) : 0; }

// Ann (Blue) made a match with Bob (Red); both play on devices of their own. Eve has an account,
// a device and a match with Zed, and no part in Ann's.
struct World {
    // Zed exists so that Eve has a match without Ann or Bob, and his account also takes the wrong
    // logins under the limits.
    Account ann, bob, eve, zed;
    BackendMatch match, evesMatch;
    // Object ids, as used in "installations/<id>" and in the where clause of a push. A device's
    // installationId is something else: it is looked up with accounts->device and sent along as
    // the caller's device.
    std::string annsInstallation, bobsInstallation, evesInstallation;
    std::string annsToken, bobsToken, evesToken;  // their devices' push inboxes
};

class Stranger : public ::testing::Test {
protected:
    // gtest makes a new fixture for each test, so each test gets a world of its own, and limits
    // used up on one test's accounts are not carried over by those accounts into the next. Order
    // matters: devices and matches need the accounts signed up first.
    void SetUp() override {
        const auto config = BackendConfig::fromEnvironment();
        // The skip returns from SetUp and gtest then leaves out the test body, so no test runs
        // with client and accounts still null.
        if (!config) GTEST_SKIP() << "no local backend: run scripts/backend start and eval \"$(scripts/backend env)\"";
        client = std::make_unique<BackendClient>(*config);
        accounts = std::make_unique<BackendAccounts>(*client);
        w.ann = accounts->signUp("ann");
        w.bob = accounts->signUp("bob");
        w.eve = accounts->signUp("eve");
        w.zed = accounts->signUp("zed");
        // The device token is also the name under pushDir that inbox() reads. A unique one gives
        // each device an inbox that starts empty, which the counts of delivered pushes rely on.
        w.annsToken = "tok-" + BackendAccounts::uniqueName("ann");
        w.bobsToken = "tok-" + BackendAccounts::uniqueName("bob");
        w.evesToken = "tok-" + BackendAccounts::uniqueName("eve");
        w.annsInstallation = accounts->registerDevice(w.ann, "ios", w.annsToken);
        w.bobsInstallation = accounts->registerDevice(w.bob, "ios", w.bobsToken);
        w.evesInstallation = accounts->registerDevice(w.eve, "ios", w.evesToken);
        w.match = accounts->createMatch({{"Blue", &w.ann}, {"Red", &w.bob}});
        w.evesMatch = accounts->createMatch({{"Blue", &w.eve}, {"Red", &w.zed}});
    }

    std::string tokenOf(Caller c) const {
        return c == Caller::loggedOut ? std::string() : c == Caller::stranger ? w.eve.token : w.bob.token;
    }

    // Sends a push for exactly one installation as the holder of the token; an empty token stands
    // for a logged out caller. The reply only tells whether the server took the request, so
    // callers look in inbox() for what was delivered.
    BackendReply push(const std::string& token, const std::string& installation, const Json& custom,
                      const Json& extra = Json::object()) {
        Json data{{"alert", "hello"}, {"sound", "magic.wav"}, {"custom", custom}};
        // update() replaces whole top-level keys: an extra of {"badge", 50} is added beside the
        // alert, while an extra "custom" would replace the match details altogether.
        data.update(extra);
        return client->post("functions/sendPush",
                            {{"where", {{"channels", ""}, {"deviceType", "ios"}, {"objectId", installation}}},
                             {"data", data}},
                            token);
    }
    // The part of a push that names the match it is about. Attempts vary this id apart from the
    // caller and the target, to show that all three have to fit together.
    static Json about(const std::string& matchId) {
        return {{"matchObjectId", matchId}, {"alertTitle", ""}, {"numberOfWordsOnBoard", "0"}};
    }
    std::vector<Json> inbox(const std::string& token) const {
        return BackendAccounts::inbox(fs::path(client->config().pushDir) / token);
    }
    // Tries to change Ann and Bob's match. The stored w.match.record is not refreshed here, so
    // after a successful change the revision sent by default would still be the old one.
    BackendReply putMatch(const std::string& token, const Json& changes) {
        Json body = changes;
        // The revision is filled in unless the caller brings one, so an attempt is not sent
        // without it. A record that has none gives 0.
        if (!body.contains("revision")) body["revision"] = w.match.record.value("revision", 0);
        return client->put("classes/Games/" + w.match.id, body, token);
    }
    BackendReply putChat(const std::string& token, const Json& changes) {
        return client->put("classes/InGameChat/" + w.match.chatId, changes, token);
    }
    // The time is fixed, so a message built twice from the same sender and text compares equal to
    // the one stored in the chat.
    static Json message(const std::string& sender, const std::string& text) {
        return {{"unixTime", 1700000000}, {"sender", sender}, {"messageText", text}};
    }
    // The Add operation makes the server put the message at the end of its own list. The sender
    // needs no copy of the chat and cannot drop messages that came in meanwhile, unlike a put of
    // the whole "messages" array.
    static Json append(const Json& m) { return {{"messages", {{"__op", "Add"}, {"objects", {m}}}}}; }
    // Reads as Ann, who belongs to the chat, so the check still sees the content after an attempt
    // by someone who may not read it.
    Json chat() { return client->get("classes/InGameChat/" + w.match.chatId, w.ann.token).body; }
    Json userAsOwner(const Account& a) { return client->get("users/" + a.id, a.token).body; }
    // The token says who asks and userId whose counter is to go up. They may differ: a winner also
    // reports the loser's loss, and the attempts use the same freedom to aim at others.
    BackendReply stats(const std::string& token, const std::string& userId, const std::string& counter,
                       const std::string& matchId) {
        return client->post("functions/incrementStats",
                            {{"objectId", userId}, {"propertyToIncrement", counter}, {"incrementTotalGames", true},
                             {"incrementBy", 1}, {"matchObjectId", matchId}},
                            token);
    }
    // Signs up with the name exactly as given and returns the raw reply, so a test can look at a
    // refusal as well as at the name the server stored.
    BackendReply signUpAs(const std::string& username) {
        return client->post("users", {{"username", username}, {"password", "pw-" + BackendAccounts::uniqueName("p")}});
    }
    // The log is looked for beside the master key file. With no key file set, or no log to open,
    // the result is an empty string, in which a search finds nothing.
    std::string serverLog() const {
        const std::string keyFile = client->config().masterKeyFile;
        if (keyFile.empty()) return {};
        std::ifstream in(fs::path(keyFile).parent_path() / "server.log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Declared before accounts, which is built from *client. Members are destroyed in reverse
    // order, so accounts goes first and the client outlives it.
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<BackendAccounts> accounts;
    World w;
};

struct Attempt {
    int way;  // which way in, by number
    Caller caller;
    const char* what;
    // Runs when the loop reaches the attempt, not while the list is built, so it meets whatever
    // earlier attempts left behind. A request may make several calls; only the reply it returns is
    // tested for refusal, so steps before it need their own EXPECT.
    std::function<BackendReply()> request;
    // Besides the refusal (a status of 400 or more), what must hold afterwards.
    std::function<void()> afterwards = {};
};

// All attempts share one world and run in the order of the list, so a new one must fit the state
// at its place. The limits come late because they use up allowances and fill Ann's inbox, which
// the first group needs empty.
TEST_F(Stranger, EveryWayInIsRefused) {
    const auto& a = w;
    const std::string annsDevice = accounts->device(a.annsInstallation).installationId;
    const std::string evesDevice = accounts->device(a.evesInstallation).installationId;
    // The session that accounts->device gives for the device, kept apart from a.eve.token.
    // Installation requests send it together with the device's installationId, as the game's own
    // device does in the last test.
    const std::string evesSession = accounts->device(a.evesInstallation).token;
    const std::string bobsDevice = accounts->device(a.bobsInstallation).installationId;
    const std::string bobsSession = accounts->device(a.bobsInstallation).token;
    // Holds only until the attempt with 61 pushes, which does deliver to Ann. An attempt using
    // this check has to stand before that one.
    const auto noPushReachedAnn = [&] { EXPECT_TRUE(inbox(a.annsToken).empty()); };
    const auto statsUnchanged = [&] {
        for (const Account* u : {&a.ann, &a.bob, &a.eve}) {
            const Json r = userAsOwner(*u);
            // New accounts start without results, and a counter missing from the record counts as
            // 0.
            for (const char* k : {"wins", "losses", "draws", "resigns", "autoResigns"}) EXPECT_EQ(r.value(k, 0), 0) << k;
        }
    };
    // Captured by reference below, so a message that an attempt adds rightly must also be added
    // here, or each later chat check fails.
    Json chatMessages = Json::array();  // what the chat holds by right
    const auto chatUntouched = [&] {
        const Json c = chat();
        EXPECT_EQ(c["messages"], chatMessages) << c.dump();
        // The array is compared in order, so swapping the two players would fail as well as adding
        // or removing one.
        EXPECT_EQ(c["players"], Json::array({a.ann.id, a.bob.id}));
    };
    // 614,400 bytes. Once is the oversized match record; twice, 1,228,800 bytes, is the megabyte
    // message.
    const std::string big(600 * 1024, 'x');

    const std::vector<Attempt> attempts{
        // 1. Pushes to anyone.
        {1, Caller::loggedOut, "a push without a session",
         [&] { return push("", a.annsInstallation, about(a.match.id)); }, noPushReachedAnn},
        {1, Caller::stranger, "a push to an installation claimed through the own devicePushId",
         [&] {
             // Writing the id into one's own user record is allowed, hence the 200. The refusal
             // has to come from the push itself, which must not take that field as proof that the
             // device is Eve's.
             EXPECT_EQ(client->put("users/" + a.eve.id, {{"devicePushId", a.annsInstallation}}, a.eve.token).status, 200);
             return push(a.eve.token, a.annsInstallation, about(a.evesMatch.id));
         },
         noPushReachedAnn},
        {1, Caller::stranger, "a push naming a match the caller is not in",
         [&] { return push(a.eve.token, a.annsInstallation, about(a.match.id)); }, noPushReachedAnn},
        {1, Caller::coPlayer, "a push naming another match", [&] { return push(a.bob.token, a.annsInstallation, about(a.evesMatch.id)); },
         noPushReachedAnn},
        {1, Caller::coPlayer, "a push naming no match",
         [&] { return push(a.bob.token, a.annsInstallation, {{"alertTitle", ""}}); }, noPushReachedAnn},
        // 2. Statistics through a match of one's own making.
        {2, Caller::loggedOut, "a statistic without a session", [&] { return stats("", a.ann.id, "losses", a.match.id); },
         statsUnchanged},
        {2, Caller::stranger, "a victim's loss in a match made seating the victim",
         [&] {
             // Eve seats Ann without Ann doing anything, then ends the match with herself as
             // winner. In the last test a similar ending does count, but there Ann had saved a
             // move before it.
             BackendMatch fake = accounts->createMatch({{"Blue", &a.eve}, {"Red", &a.ann}});
             EXPECT_EQ(accounts->save(a.eve, fake, {{"matchOver", true}, {"winners", {a.eve.username}}}).status, 200);
             // Eve's own win is refused too. It is checked here because only the last reply goes
             // back to the loop.
             EXPECT_GE(stats(a.eve.token, a.eve.id, "wins", fake.id).status, 400);
             return stats(a.eve.token, a.ann.id, "losses", fake.id);
         },
         statsUnchanged},
        {2, Caller::coPlayer, "a loss for a match that is not over",
         [&] { return stats(a.bob.token, a.ann.id, "losses", a.match.id); }, statsUnchanged},
        {2, Caller::coPlayer, "another player's resignation",
         [&] { return stats(a.bob.token, a.ann.id, "resigns", a.match.id); }, statsUnchanged},
        // 3. Planted fields and new columns.
        {3, Caller::loggedOut, "a session token written into a match",
         [&] { return putMatch("", {{"players", {{"Blue", {{"sessionToken", "r:planted"}}}}}}); }},
        {3, Caller::stranger, "a new column on the own user record",
         [&] { return client->put("users/" + a.eve.id, {{"anyNewField", 1}}, a.eve.token); }},
        {3, Caller::stranger, "a role", [&] { return client->post("roles", {{"name", "admins"}, {"ACL", Json::object()}}, a.eve.token); }},
        {3, Caller::stranger, "a class schema",
         [&] { return client->post("schemas/Games", {{"fields", {{"x", {{"type", "String"}}}}}}, a.eve.token); }},
        {3, Caller::coPlayer, "a session token inside a seat",
         [&] { return putMatch(a.bob.token, {{"players", {{"Blue", {{"username", a.ann.username}, {"sessionToken", "r:planted"}}}}}}); }},
        {3, Caller::coPlayer, "a session token as a field", [&] { return putMatch(a.bob.token, {{"sessionToken", "r:planted"}}); }},
        {3, Caller::coPlayer, "a field named with $ deep in a game",
         [&] { return putMatch(a.bob.token, {{"games", {{"1", {{"$where", "1"}}}}}}); }},
        {3, Caller::coPlayer, "a new column on the match", [&] { return putMatch(a.bob.token, {{"anyNewField", 1}}); }},
        {3, Caller::coPlayer, "a new column on the chat", [&] { return putChat(a.bob.token, {{"_hidden", 1}}); }, chatUntouched},
        // 4. Installations.
        {4, Caller::loggedOut, "reading an installation's device token",
         [&] { return client->get("installations/" + a.annsInstallation); }},
        {4, Caller::loggedOut, "silencing an installation's channels",
         [&] { return client->put("installations/" + a.annsInstallation, {{"channels", Json::array()}}); }},
        {4, Caller::loggedOut, "another device's token merged into a new installation",
         [&] {
             // An installation id that was never registered, sent both in the body and as the
             // caller's device. Only the device token is Ann's, so the request looks like a new
             // device that happens to share it.
             const std::string mine = BackendAccounts::newInstallationId();
             return client->post("installations",
                                 {{"installationId", mine}, {"deviceType", "ios"}, {"deviceToken", a.annsToken}, {"channels", {""}}},
                                 {}, mine);
         }},
        {4, Caller::stranger, "reading another's installation from the own device",
         [&] { return client->get("installations/" + a.annsInstallation, evesSession, evesDevice); }},
        {4, Caller::stranger, "the badge of another's installation",
         [&] { return client->put("installations/" + a.annsInstallation, {{"badge", 99}}, evesSession, evesDevice); }},
        {4, Caller::stranger, "a new column on the own installation",
         [&] { return client->put("installations/" + a.evesInstallation, {{"anyNewField", 1}}, evesSession, evesDevice); }},
        {4, Caller::stranger, "ann's installation id, while ann is logged in there",
         [&] { return client->get("installations/" + a.annsInstallation, a.eve.token, annsDevice); }},
        {4, Caller::coPlayer, "a co-player's installation from the own device",
         [&] { return client->put("installations/" + a.annsInstallation, {{"channels", {"x"}}}, bobsSession, bobsDevice); }},
        // 5. The user list.
        {5, Caller::loggedOut, "listing users", [&] { return client->get("users"); }},
        {5, Caller::loggedOut, "reading a user", [&] { return client->get("users/" + a.ann.id); }},
        {5, Caller::loggedOut, "random players", [&] { return client->post("functions/getRandomPlayers", {{"", ""}}); }},
        // 6. Chat records.
        {6, Caller::loggedOut, "a message without a session",
         [&] { return putChat("", append(message(a.ann.username, "hi"))); }, chatUntouched},
        {6, Caller::stranger, "a message into a chat of others",
         [&] { return putChat(a.eve.token, append(message(a.eve.username, "let me in"))); }, chatUntouched},
        {6, Caller::coPlayer, "a message under another player's name",
         [&] { return putChat(a.bob.token, append(message(a.ann.username, "I resign"))); }, chatUntouched},
        {6, Caller::coPlayer, "a message longer than 400 bytes",
         [&] { return putChat(a.bob.token, append(message(a.bob.username, std::string(401, 'a')))); }, chatUntouched},
        {6, Caller::coPlayer, "a megabyte in one message",
         [&] { return putChat(a.bob.token, append(message(a.bob.username, big + big))); }, chatUntouched},
        {6, Caller::coPlayer, "the list rewritten without the others' messages",
         [&] {
             // Ann's message goes in rightly first, so the rewrite has something to lose. From
             // here on chatUntouched expects exactly this one message.
             const Json first = message(a.ann.username, "good luck");
             EXPECT_EQ(putChat(a.ann.token, append(first)).status, 200);
             chatMessages.push_back(first);
             return putChat(a.bob.token, {{"messages", Json::array({message(a.bob.username, "only me")})}});
         },
         chatUntouched},
        {6, Caller::coPlayer, "the other players locked out",
         [&] { return putChat(a.bob.token, {{"players", {a.bob.id}}}); }, chatUntouched},
        {6, Caller::coPlayer, "a stranger let in", [&] { return putChat(a.bob.token, {{"players", {a.ann.id, a.bob.id, a.eve.id}}}); },
         chatUntouched},
        {6, Caller::coPlayer, "the chat deleted",
         [&] { return client->remove("classes/InGameChat/" + a.match.chatId, a.bob.token); }, chatUntouched},
        // 7. Limits.
        {7, Caller::loggedOut, "the right password after 30 wrong ones",
         [&] {
             // The replies to the wrong passwords are not looked at. What counts is that the 31st
             // login fails although its password is right. Zed is used because nothing later in
             // the test logs in as him.
             for (int i = 0; i < 30; ++i)
                 client->post("login", {{"username", a.zed.username}, {"password", "wrong-" + std::to_string(i)}});
             return client->post("login", {{"username", a.zed.username}, {"password", a.zed.password}});
         }},
        {7, Caller::loggedOut, "the fourth reset mail to one address in a row",
         [&] {
             // The first three must succeed, so that the refusal of the fourth shows the limit and
             // not a request that never works.
             for (int i = 0; i < 3; ++i)
                 EXPECT_EQ(client->post("requestPasswordReset", {{"email", a.bob.email}}).status, 200) << i;
             return client->post("requestPasswordReset", {{"email", a.bob.email}});
         }},
        {7, Caller::stranger, "the 21st new match in a row",
         [&] {
             BackendReply last;
             Json record = a.evesMatch.record;
             // Fields that belong to Eve's existing match are taken out, so that the rest can be
             // posted as a new one.
             for (const char* k : {"objectId", "createdAt", "updatedAt", "ACL", "revision", "turnStartedAt"}) record.erase(k);
             for (int i = 0; i < 21; ++i) last = client->post("classes/Games", record, a.eve.token);
             return last;
         }},
        {7, Caller::coPlayer, "a 600 kB match record", [&] { return putMatch(a.bob.token, {{"pushMessage", big}}); }},
        {7, Caller::coPlayer, "the 61st push in a minute",
         [&] {
             BackendReply last;
             // Every push is well formed and about a match Bob shares with Ann, so nothing but
             // their number gives a reason to refuse the last.
             for (int i = 0; i < 61; ++i) last = push(a.bob.token, a.annsInstallation, about(a.match.id));
             return last;
         },
         [&] {
             const std::size_t delivered = inbox(a.annsToken).size();
             // A range, as Bob's two refused pushes in the first group may count towards the same
             // minute: if both do, 58 arrive. More than 60 would mean that the limit let one too
             // many through.
             EXPECT_GE(delivered, 55u);
             EXPECT_LE(delivered, 60u);
         }},
        // 8. Bad input.
        {8, Caller::loggedOut, "a NUL in a username", [&] { return signUpAs(std::string("nul\0me", 6)); }},
        {8, Caller::loggedOut, "a body nested 5000 levels deep",
         [&] {
             // Written as text and sent raw: 5000 times {"a": then 1 and 5000 closing braces,
             // 30,001 bytes in all. That is small beside the 600 kB record, so depth is what sets
             // this body apart.
             std::string deep;
             for (int i = 0; i < 5000; ++i) deep += "{\"a\":";
             deep += "1" + std::string(5000, '}');
             return client->raw("POST", "users", "{\"username\":\"deep\",\"password\":\"x\",\"x\":" + deep + "}", {});
         }},
        {8, Caller::loggedOut, "a web page's request",
         [&] {
             // The request names no session, so a refusal alone would say little about the Origin
             // header. The check on the reply's headers is the one about web pages: with a *
             // there, a browser would let any site read the answer.
             const BackendReply r = client->raw("GET", "users/me", "", {"Origin: https://evil.example"});
             EXPECT_EQ(r.headers.find("Access-Control-Allow-Origin: *"), std::string::npos) << r.headers;
             return r;
         }},
        {8, Caller::stranger, "an $or of 5000 names",
         [&] {
             Json ors = Json::array();
             for (int i = 0; i < 5000; ++i) ors.push_back({{"username", "u" + std::to_string(i)}});
             // The _method field makes the POST act as a GET, so the long query travels in the
             // body and not in the address, which the next attempt tries.
             return client->post("users", {{"_method", "GET"}, {"where", {{"$or", ors}}}}, a.eve.token);
         }},
        {8, Caller::stranger, "an $or of 5000 names in the address",
         [&] {
             Json ors = Json::array();
             for (int i = 0; i < 5000; ++i) ors.push_back({{"username", "u" + std::to_string(i)}});
             const BackendReply r = client->query("users", {{"$or", ors}}, 5000, a.eve.token);
             // A bare HTTP error would pass the status check in the loop too. As code() gives 0
             // without a JSON object, 107 shows that the backend answered with an error the game
             // can read.
             EXPECT_EQ(code(r), 107) << "answered with a message";
             return r;
         }},
        {8, Caller::coPlayer, "a NUL in a match's text", [&] { return putMatch(a.bob.token, {{"pushMessage", std::string("a\0b", 3)}}); }},
        {8, Caller::coPlayer, "a NUL in a query", [&] {
             // The length 3 is needed: built from the literal alone, the string would end at the
             // NUL and hold just "a".
             return client->query("users", {{"username", std::string("a\0b", 3)}}, 4, a.bob.token);
         }},
        // 9. Usernames.
        {9, Caller::loggedOut, "a username with a line break", [&] { return signUpAs("line\nbreak" + BackendAccounts::uniqueName("")); }},
        {9, Caller::loggedOut, "a username with a direction override",
         [&] { return signUpAs("ab\u202E" + BackendAccounts::uniqueName("")); }},
        {9, Caller::stranger, "renaming oneself with a direction mark",
         [&] { return client->put("users/" + a.eve.id, {{"username", "e\u200Fve" + BackendAccounts::uniqueName("")}}, a.eve.token); }},
    };

    for (const Attempt& t : attempts) {
        // The trace is added to every failure within this round of the loop, including those
        // inside the request and afterwards lambdas, which could not otherwise be told apart.
        SCOPED_TRACE(std::string("way in ") + std::to_string(t.way) + ", " + name(t.caller) + ": " + t.what);
        const BackendReply r = t.request();
        // Only 400 to 499 counts as a refusal. A 500 means the server failed on the input instead
        // of turning it down, and the test goes on to the next attempt either way.
        EXPECT_GE(r.status, 400) << r.text;
        EXPECT_LT(r.status, 500) << r.text;
        // Calling an empty std::function throws, and many attempts have no check of their own.
        if (t.afterwards) t.afterwards();
    }
    EXPECT_EQ(client->get("users/" + a.ann.id, a.bob.token).status, 200) << "the server is still up";
    const std::string log = serverLog();
    // Finding the quoted key would mean that request bodies are logged, whatever password they
    // hold. The loop below then looks for the accounts' real passwords and tokens in any form.
    EXPECT_EQ(log.find("\"password\""), std::string::npos) << "a request's password in the server log";
    for (const Account* u : {&a.ann, &a.bob, &a.eve, &a.zed}) {
        EXPECT_EQ(log.find(u->password), std::string::npos) << "a password in the server log";
        EXPECT_EQ(log.find(u->token), std::string::npos) << "a session token in the server log";
    }
}

// Eve shares no match with Ann, so this is what any logged in player gets to see.
TEST_F(Stranger, WhatOthersSeeOfAUserAndTheNamesStored) {
    const Json seen = client->get("users/" + w.ann.id, w.eve.token).body;
    EXPECT_EQ(seen.value("username", ""), w.ann.username);
    for (const char* k : {"email", "emailVerified", "emailArray", "recentlyPlayed"}) EXPECT_FALSE(seen.contains(k)) << k;
    // These two must stay readable by others, so hiding them along with the mail address would
    // break the game's pushes.
    EXPECT_TRUE(seen.contains("devicePushId") && seen.contains("deviceType")) << "the push paths copy them";

    // Spaces and capitals are normalised as the game does.
    const std::string plain = BackendAccounts::uniqueName("spaced");
    // If the unique name is "spaced7", this signs up as "  Spa ced7 " and the reply must give
    // "spaced7": outer and inner spaces gone, capitals lowered.
    const BackendReply made = signUpAs("  Spa " + plain.substr(3) + " ");
    ASSERT_EQ(made.status, 201) << made.text;
    EXPECT_EQ(made.body.value("username", ""), "spa" + plain.substr(3));
}

// The counterpart of the refusals: the steps are one story in which each builds on the state
// before, so their order matters. ASSERT is used where a failure would make the following steps
// meaningless.
TEST_F(Stranger, TheGamesOwnFlowsStillWork) {
    const auto& a = w;
    // Challenge: a match made seating others reaches the invitee with a push.
    const Account cat = accounts->signUp("cat");
    const std::string catsToken = "tok-" + BackendAccounts::uniqueName("cat");
    const std::string catsInstallation = accounts->registerDevice(cat, "ios", catsToken);
    BackendMatch m = accounts->createMatch({{"Blue", &a.ann}, {"Red", &cat}});
    // The sender asks for badge 50, but the first push to a new device must arrive with 1.
    BackendReply r = push(a.ann.token, catsInstallation, about(m.id), {{"badge", 50}});
    ASSERT_EQ(r.status, 200) << r.text;
    ASSERT_EQ(inbox(catsToken).size(), 1u);
    EXPECT_EQ(inbox(catsToken)[0]["badge"], 1) << "the server counts the badge";

    // Move push after a save from the current copy.
    ASSERT_EQ(accounts->save(a.ann, m, {{"games", {{"1", {{"currentPlayerColor", "Red"}}}}}, {"pushMessage", "ann moved"}}).status,
              200);
    ASSERT_EQ(push(a.ann.token, catsInstallation, about(m.id)).status, 200);
    // The inbox keeps the challenge push, so the move push makes two.
    EXPECT_EQ(inbox(catsToken).size(), 2u);

    // Chat: both append; the rewrite of players from the match is accepted.
    ASSERT_EQ(client->put("classes/InGameChat/" + m.chatId, append(message(a.ann.username, "hi cat")), a.ann.token).status, 200);
    Json whole = client->get("classes/InGameChat/" + m.chatId, cat.token).body;
    // Cat sends the whole list back with Ann's message still in it. That is the difference from
    // the refused rewrite, which left the other player's message out.
    whole["messages"].push_back(message(cat.username, "hi ann"));
    whole["readByBlue"] = false;
    // Parse sets these fields itself, so they are taken out before the record that was read is
    // written back.
    for (const char* k : {"createdAt", "updatedAt", "objectId"}) whole.erase(k);
    r = client->put("classes/InGameChat/" + m.chatId, whole, cat.token);
    ASSERT_EQ(r.status, 200) << r.text;
    // The same two players in the other order are accepted, while the first test shows that
    // leaving one out or adding a third is refused.
    EXPECT_EQ(client->put("classes/InGameChat/" + m.chatId, {{"players", {cat.id, a.ann.id}}}, cat.token).status, 200);
    EXPECT_EQ(client->get("classes/InGameChat/" + m.chatId, a.ann.token).body["messages"].size(), 2u);

    // Stats at the end of the match: cat's move ends it with cat the winner.
    ASSERT_EQ(accounts->save(cat, m, {{"matchOver", true}, {"winners", {cat.username}}}).status, 200);
    // Has to follow the save that ends the match, since a result for a match that is not over is
    // refused.
    EXPECT_EQ(stats(cat.token, cat.id, "wins", m.id).status, 200);
    // The winner reports the loser's result as well, so Ann need not be online for her loss to
    // count.
    EXPECT_EQ(stats(cat.token, a.ann.id, "losses", m.id).status, 200);
    EXPECT_EQ(userAsOwner(cat).value("wins", 0), 1);
    EXPECT_EQ(userAsOwner(a.ann).value("losses", 0), 1);

    // Finder search, login and reset.
    const BackendReply found = client->query(
        "users", {{"$or", Json::array({{{"username", cat.username}}, {{"usernameArray", {{"$in", {cat.username}}}}}})}}, 5,
        a.ann.token);
    ASSERT_EQ(found.status, 200) << found.text;
    // Must stop the test here if it fails, as the next line reads the first result. Cat may fit
    // either half of the $or but is to be listed once.
    ASSERT_EQ(found.body["results"].size(), 1u);
    EXPECT_EQ(found.body["results"][0].value("objectId", ""), cat.id);
    EXPECT_EQ(client->post("login", {{"username", cat.username}, {"password", cat.password}}).status, 200);
    EXPECT_EQ(client->post("requestPasswordReset", {{"email", cat.email}}).status, 200);

    // The device reads and writes its own installation, and logout unties it from the user.
    const auto device = accounts->device(catsInstallation);
    EXPECT_EQ(client->put("installations/" + catsInstallation, {{"badge", 0}}, device.token, device.installationId).status, 200);
    // Comes last because it cuts cat's device off from pushes. The session and installation id
    // were copied into device beforehand.
    EXPECT_EQ(client->post("logout", Json::object(), device.token, device.installationId).status, 200);
    // The same call gave 200 after Ann's move, so the logout is what makes the difference.
    EXPECT_EQ(push(a.ann.token, catsInstallation, about(m.id)).status, 400) << "nobody is logged in on cat's device";
}

}  // namespace

/*
 * Drives the Parse client against a scripted transport that records each request and completes it
 * only when a test says so, without a network. A call on the client leaves a request in the
 * transport, where its method, URL, headers and body can be checked; answering it sends a
 * ParseResponse to the request's callback or, without one, to the dispatcher. The session token is
 * the state that links calls: it is put on a request when that is made, and certain answers
 * replace it. Further tests cover how requests end when the client is destroyed and how its
 * configuration is read from settings and the environment.
 */
#include "match/Parse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/PercentEncoding.h"
#include "platform/Settings.h"
#include "support/ScriptedTransport.h"

using wd::Parse;
using wd::ParseConfig;
using wd::ParseResponse;
using wd::testing::ScriptedTransport;
using Json = nlohmann::json;

namespace {

// GoogleTest builds a new fixture for each test, so tokens, pending requests and records do not
// carry over. The transport is declared before the client because members are destroyed in reverse
// order: the client cancels its open requests on the way out and needs the transport to be still
// there.
struct ParseClientTest : ::testing::Test {
    ScriptedTransport transport;
    Parse parse{transport, ParseConfig{"http://backend.test/parse", "app-id", "rest-key", platform::Millis{1500}}};
    std::vector<ParseResponse> records;

    // Each callback made here appends to the same list, so the size of records tells how often the
    // client called back. Tests that loop over cases clear the list before each round.
    wd::ParseCallback keep() {
        return [this](const ParseResponse& r) { records.push_back(r); };
    }
    // An absent header gives an empty optional, so a test can tell a header that was left out from
    // one sent with an empty value.
    static std::optional<std::string> header(const platform::HttpRequest& r, const std::string& name) {
        return ScriptedTransport::header(r, name);
    }
    // The query string of a URL as key -> decoded value.
    static std::map<std::string, std::string> queryOf(const std::string& url) {
        std::map<std::string, std::string> pairs;
        const auto q = url.find('?');
        if (q == std::string::npos) return pairs;
        std::string rest = url.substr(q + 1);
        std::size_t start = 0;
        // The comparison is <= so that a stray '&' at the end is noticed: start then equals the
        // size, the pair is empty and the check for '=' fails. For "a=1&b=2" the ends are 3 and 7,
        // start becomes 4 and then 8, and the loop stops.
        while (start <= rest.size()) {
            const auto end = std::min(rest.find('&', start), rest.size());
            const std::string pair = rest.substr(start, end - start);
            const auto eq = pair.find('=');
            EXPECT_NE(eq, std::string::npos) << pair;
            EXPECT_EQ(pair.find('=', eq + 1), std::string::npos) << "a raw '=' inside a value: " << pair;
            // Decoding comes after the split. Done first, it would turn an encoded '&' or '='
            // inside a value back into a separator and cut the value in two. A repeated key would
            // overwrite the earlier one, which shows up as a smaller map.
            pairs[platform::percentDecode(pair.substr(0, eq))] = platform::percentDecode(pair.substr(eq + 1));
            start = end + 1;
        }
        return pairs;
    }
};

TEST_F(ParseClientTest, StatusTable) {
    // One row pairs a completion with the record it must produce. When reachesCallback is false
    // the later fields are not looked at.
    struct Case {
        int status;
        std::string body;
        bool reachesCallback;
        std::string requestType;
        std::optional<int> code;
        std::string error;
        bool hasResponse;
    };
    // The rows sit on both sides of each border: 199 is dropped and 200 succeeds, 399 succeeds and
    // 400 is an error. The code comes from the body when it has one, so status 400 with code 111
    // gives 111, while the 403 body has none and the status takes its place. A time-out, -1, keeps
    // the kind of its request instead of becoming "ERROR".
    const std::vector<Case> cases{
        {-1, "", true, "classes", -1, Parse::timedOutText, false},
        {200, R"({"objectId":"g1"})", true, "classes", std::nullopt, "", true},
        {201, R"({"objectId":"g1","createdAt":"2024-01-01T00:00:00.000Z"})", true, "classes", std::nullopt, "", true},
        {399, R"({"objectId":"g1"})", true, "classes", std::nullopt, "", true},
        {400, R"({"code":111,"error":"schema mismatch"})", true, "ERROR", 111, "schema mismatch", false},
        {404, R"({"code":101,"error":"Object not found."})", true, "ERROR", 101, "Object not found.", false},
        {403, R"({"error":"unauthorized"})", true, "ERROR", 403, "unauthorized", false},
        {0, "", false, "", std::nullopt, "", false},
        {100, "", false, "", std::nullopt, "", false},
        {199, R"({"objectId":"g1"})", false, "", std::nullopt, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.status));
        records.clear();
        const auto id = parse.getObject("Games", "g1", keep());
        ASSERT_EQ(parse.pendingRequestCount(), 1u);
        transport.answer(id, c.status, c.body);
        EXPECT_EQ(parse.pendingRequestCount(), 0u) << "the queue entry goes with every completion";
        ASSERT_EQ(records.size(), c.reachesCallback ? 1u : 0u);
        // A dropped status leaves records empty, and front() on an empty vector is undefined
        // behaviour.
        if (!c.reachesCallback) continue;
        const ParseResponse& r = records.front();
        EXPECT_EQ(r.requestId, id);
        EXPECT_EQ(r.requestType, c.requestType);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.response.is_object(), c.hasResponse);
        EXPECT_EQ(r.succeeded(), c.hasResponse);
        if (c.hasResponse) {
            EXPECT_EQ(r.response["objectId"], "g1");
        }
    }
}

// The list is offered in results for convenience, but the whole answer stays in response too, and
// both must hold the same rows.
TEST_F(ParseClientTest, QueryAnswerCarriesResults) {
    parse.getObjects("Games", {{"where", {{"redPlayerObjectId", "u1"}}}, {"limit", 1000}}, keep());
    transport.answerLast(200, R"({"results":[{"objectId":"a"},{"objectId":"b"}]})");
    ASSERT_EQ(records.size(), 1u);
    ASSERT_TRUE(records[0].results.is_array());
    EXPECT_EQ(records[0].results.size(), 2u);
    EXPECT_EQ(records[0].response["results"], records[0].results);
    EXPECT_EQ(records[0].requestType, "classes");
}

TEST_F(ParseClientTest, AnswersThatCannotBeUsedReachTheCallerAsErrors) {
    struct Case {
        int status;
        std::string body;
    };
    // The bodies cover text that is not JSON, nothing at all, valid JSON that is not an object, a
    // results field that is not a list, and an object cut off halfway. The last case has a code
    // and an error of the wrong types, which must be replaced by usable values rather than thrown
    // on. A 200 status does not rescue a bad body.
    for (const Case& c : {Case{200, "<html>Bad gateway</html>"}, Case{200, ""}, Case{200, "[1,2,3]"},
                          Case{200, "\"text\""}, Case{200, R"({"results":5})"}, Case{201, "{\"objectId\":"},
                          Case{500, "<html>Internal Server Error</html>"}, Case{500, ""}, Case{502, "[]"},
                          Case{400, R"({"code":"x","error":{"nested":true}})"}}) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        records.clear();
        parse.getObject("Games", "g1", keep());
        transport.answerLast(c.status, c.body);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_FALSE(records[0].error.empty());
        EXPECT_TRUE(records[0].response.is_null());
        // Callers can rely on a code even when the body supplied none.
        EXPECT_TRUE(records[0].code.has_value());
        EXPECT_FALSE(records[0].succeeded());
        if (c.status >= 400) {
            EXPECT_EQ(records[0].requestType, "ERROR");
        }
    }
}

TEST_F(ParseClientTest, EveryRequestCarriesTheKeysAndJsonContentType) {
    parse.getObject("Games", "g1");
    // The request can be inspected before any answer, since it is handed to the transport during
    // the call itself.
    const auto& r = transport.last();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.url, "http://backend.test/parse/classes/Games/g1");
    EXPECT_EQ(header(r, "X-Parse-Application-Id"), "app-id");
    EXPECT_EQ(header(r, "X-Parse-REST-API-Key"), "rest-key");
    EXPECT_EQ(header(r, "Content-Type"), "application/json");
    EXPECT_FALSE(header(r, "X-Parse-Session-Token"));
    EXPECT_FALSE(header(r, "X-Parse-Master-Key"));
    EXPECT_EQ(r.timeout, platform::Millis{1500});
    EXPECT_TRUE(r.body.empty());
}

// Follows one token through a session: cleared before login, taken from the login answer, carried
// by later requests, untouched by an error answer, and gone after logout.
TEST_F(ParseClientTest, TokenLife) {
    parse.setSessionToken("r:old");
    parse.clearSessionToken();  // as the login dialog does
    EXPECT_FALSE(parse.getSessionToken());

    parse.loginUser({{"username", "ann"}, {"password", "pw"}}, keep());
    // A copy, so that the checks do not depend on what the transport holds later.
    const auto login = transport.last();
    EXPECT_FALSE(header(login, "X-Parse-Session-Token"));
    EXPECT_EQ(login.method, "POST");
    EXPECT_EQ(login.url, "http://backend.test/parse/login");
    EXPECT_EQ(login.url.find("pw"), std::string::npos) << "the password never travels in the URL";
    EXPECT_EQ(Json::parse(login.body), (Json{{"username", "ann"}, {"password", "pw"}}));

    transport.answerLast(200, R"({"objectId":"u1","username":"ann","sessionToken":"r:new"})");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].requestType, "login");
    // The client stores the token itself when the answer arrives; the callback here does nothing
    // but keep the record.
    EXPECT_EQ(parse.getSessionToken(), "r:new");

    parse.getObjects("Games", {{"limit", 1}});
    EXPECT_EQ(header(transport.last(), "X-Parse-Session-Token"), "r:new");
    parse.run("getRandomPlayers");
    EXPECT_EQ(header(transport.last(), "X-Parse-Session-Token"), "r:new");

    // An error answer never replaces the token.
    parse.getUser("u1");
    transport.answerLast(404, R"({"code":101,"error":"x","sessionToken":"r:evil"})");
    EXPECT_EQ(parse.getSessionToken(), "r:new");

    // Headers are fixed when a request is made: logout's write still carries the token
    // that is cleared right after it.
    parse.updateUser("u1", {{"deviceType", ""}, {"devicePushId", ""}});
    // The id is kept because the getObject below becomes the last request, and this write is
    // answered only after that.
    const auto logoutWrite = transport.sent.back().id;
    parse.clearSessionToken();
    parse.getObject("Games", "g1");
    EXPECT_EQ(header(transport.sent.at(transport.sent.size() - 2).request, "X-Parse-Session-Token"), "r:new");
    EXPECT_FALSE(header(transport.last(), "X-Parse-Session-Token"));
    EXPECT_TRUE(transport.answer(logoutWrite, 200, R"({"updatedAt":"2024-01-01T00:00:00.000Z"})"));
    // The late answer to a request that carried the old token must not log the user in again.
    EXPECT_FALSE(parse.getSessionToken());
}

// Sign-up goes out with whatever token is stored at that moment; the new account's token takes
// over only when its answer arrives.
TEST_F(ParseClientTest, SetSessionTokenReturnsItAndSignUpAnswerReplacesIt) {
    EXPECT_EQ(parse.setSessionToken("r:stored"), "r:stored");
    parse.createUser({{"username", "bob"}, {"password", "secret"}}, keep());
    EXPECT_EQ(header(transport.last(), "X-Parse-Session-Token"), "r:stored");
    transport.answerLast(201, R"({"objectId":"u2","createdAt":"2024-01-01T00:00:00.000Z","sessionToken":"r:bob"})");
    EXPECT_EQ(parse.getSessionToken(), "r:bob");
    EXPECT_EQ(records.at(0).requestType, "users");
}

TEST_F(ParseClientTest, UpdateAndDeleteUserWithoutTokenSendNothing) {
    parse.updateUser("u1", {{"wantsEmails", true}}, keep());
    parse.deleteUser("u1", keep());
    parse.updateUser("u1", {{"wantsEmails", true}});  // no callback: nothing at all happens
    EXPECT_TRUE(transport.sent.empty());
    // Three calls, two records: the refusal is delivered during the call, with no answer from the
    // transport, and the call without a callback adds nothing.
    ASSERT_EQ(records.size(), 2u);
    for (const auto& r : records) {
        EXPECT_EQ(r.requestType, "ERROR");
        EXPECT_EQ(r.error, "User must be logged in first, sessionToken cannot be nil.");
        EXPECT_TRUE(r.response.is_null());
    }

    // The same calls with a token do go out, which shows that the missing token was the only
    // obstacle.
    parse.setSessionToken("r:t");
    parse.updateUser("u1", {{"wantsEmails", true}});
    EXPECT_EQ(transport.last().method, "PUT");
    EXPECT_EQ(transport.last().url, "http://backend.test/parse/users/u1");
    parse.deleteUser("u1");
    EXPECT_EQ(transport.last().method, "DELETE");
    EXPECT_EQ(header(transport.last(), "X-Parse-Session-Token"), "r:t");
}

TEST_F(ParseClientTest, QueryValuesArePercentEncoded) {
    // Holds the characters that carry meaning in a query: '&' and '=' separate pairs, '#' starts a
    // fragment, '%' starts an escape, and '+' is often read as a space.
    const std::string name = "a&b=c+d#e f%g";
    const Json where{{"$or", Json::array({{{"username", name}}, {{"usernameArray", {{"$in", {name}}}}}})}};
    parse.getUsers({{"where", where}, {"limit", 5}, {"order", name}});
    const std::string url = transport.last().url;
    const std::string query = url.substr(url.find('?') + 1);
    EXPECT_EQ(url.rfind("http://backend.test/parse/users?", 0), 0u);
    // '&' and '=' are not in this list because they rightly occur between pairs; queryOf checks
    // that none is left raw inside a value.
    for (const char raw : std::string(" +#\"{}")) EXPECT_EQ(query.find(raw), std::string::npos) << raw;
    const auto pairs = queryOf(url);
    ASSERT_EQ(pairs.size(), 3u);
    // Compared as parsed JSON, so neither spacing nor key order in the sent text matters.
    EXPECT_EQ(Json::parse(pairs.at("where")), where);
    EXPECT_EQ(pairs.at("limit"), "5");
    EXPECT_EQ(pairs.at("order"), name) << "a text value is sent as it stands, not JSON-quoted";
}

TEST_F(ParseClientTest, PathSegmentsFromOutsideStayInTheirPlace) {
    // Put into the path as it stands, this id would climb out of classes/Games to a user record
    // and start a query of its own.
    parse.getObject("Games", "../../users/u9?x=1#");
    EXPECT_EQ(transport.last().url.rfind("http://backend.test/parse/classes/Games/", 0), 0u);
    const std::string tail = transport.last().url.substr(std::string("http://backend.test/parse/classes/Games/").size());
    EXPECT_EQ(tail.find_first_of("/?#"), std::string::npos) << tail;
    // Decoding gives back the exact id, so the separators were escaped and not stripped or
    // replaced.
    EXPECT_EQ(platform::percentDecode(tail), "../../users/u9?x=1#");
}

// Answers are matched to callbacks by request id, not by the order of sending. The second request
// is of another kind, so a mix-up would show in the logged type as well as in the object id.
TEST_F(ParseClientTest, CompletionsInReverseOrderReachTheirOwnCallbacks) {
    std::vector<std::string> log;
    const auto first = parse.getObject("Games", "a", [&](const ParseResponse& r) {
        log.push_back("first:" + r.response.value("objectId", "?"));
    });
    const auto second = parse.getInstallation("i1", [&](const ParseResponse& r) {
        log.push_back("second:" + r.requestType + ":" + r.response.value("objectId", "?"));
    });
    transport.answer(second, 200, R"({"objectId":"i1"})");
    transport.answer(first, 200, R"({"objectId":"a"})");
    EXPECT_EQ(log, (std::vector<std::string>{"second:installations:i1", "first:a"}));
    EXPECT_EQ(parse.pendingRequestCount(), 0u);
}

TEST_F(ParseClientTest, DropsTakeTheTimeStampsOffTheCallersRecord) {
    // Not const, because the client removes the top-level time stamps from the caller's own object
    // and not from a private copy. A caller that still needs them must read them before the call.
    Json match{{"objectId", "g1"},
               {"createdAt", "2024-01-01T00:00:00.000Z"},
               {"updatedAt", "2024-01-02T00:00:00.000Z"},
               {"boardSize", 11},
               {"games", {{"1", {{"updatedAt", "kept: not top level"}}}}}};
    parse.updateObject("Games", "g1", match);
    EXPECT_FALSE(match.contains("createdAt"));
    EXPECT_FALSE(match.contains("updatedAt"));
    EXPECT_EQ(match["boardSize"], 11);
    const Json sent = Json::parse(transport.last().body);
    // The body equals the record as it stands after the call, so what the caller keeps and what
    // was sent cannot differ.
    EXPECT_EQ(sent, match);
    EXPECT_EQ(transport.last().method, "PUT");
    EXPECT_EQ(transport.last().url, "http://backend.test/parse/classes/Games/g1");

    Json chat{{"messages", Json::array()}, {"createdAt", "x"}};
    parse.createObject("InGameChat", chat);
    EXPECT_FALSE(chat.contains("createdAt"));
    EXPECT_EQ(transport.last().method, "POST");

    // Installations go through a different call from class objects, yet lose their time stamps in
    // the same way.
    Json installation{{"badge", 3}, {"updatedAt", "x"}};
    parse.updateInstallation("i1", installation);
    EXPECT_FALSE(installation.contains("updatedAt"));
}

TEST_F(ParseClientTest, RequestBodiesAndPaths) {
    struct Case {
        std::string name;
        // Held as a function so that each request is made inside the loop, one at a time, and is
        // the last one when it is checked.
        std::function<void()> send;
        std::string method;
        std::string path;
        Json body;  // null: no body
        std::string requestType;
    };
    parse.setSessionToken("r:t");
    // The calls in the table pass no callback, so their records arrive here. The token set above
    // is there for calls that would refuse to send without one.
    parse.dispatcher = keep();
    // A function run without parameters still sends a body, an object with one empty key, whereas
    // GET and DELETE send none. The request type mostly follows the first part of the path, but a
    // password reset counts as "users".
    const std::vector<Case> cases{
        {"requestPassword", [&] { parse.requestPassword("a@b.c"); }, "POST", "requestPasswordReset",
         {{"email", "a@b.c"}}, "users"},
        {"appOpened", [&] { parse.appOpened(); }, "POST", "events/AppOpened", {{"at", ""}}, "events"},
        {"run without params", [&] { parse.run("getRandomPlayers"); }, "POST", "functions/getRandomPlayers",
         {{"", ""}}, "functions"},
        {"run with params",
         [&] {
             parse.run("incrementStats", {{"objectId", "u1"}, {"propertyToIncrement", "wins"},
                                          {"incrementTotalGames", true}, {"incrementBy", 1}});
         },
         "POST", "functions/incrementStats",
         {{"objectId", "u1"}, {"propertyToIncrement", "wins"}, {"incrementTotalGames", true}, {"incrementBy", 1}},
         "functions"},
        {"createInstallation",
         [&] { parse.createInstallation({{"deviceType", "ios"}, {"channels", {""}}}); }, "POST", "installations",
         {{"deviceType", "ios"}, {"channels", {""}}}, "installations"},
        {"getUser", [&] { parse.getUser("u1"); }, "GET", "users/u1", nullptr, "users"},
        {"deleteObject", [&] { parse.deleteObject("Games", "g1"); }, "DELETE", "classes/Games/g1", nullptr,
         "classes"},
        {"getConfig", [&] { parse.getConfig(); }, "GET", "config", nullptr, "config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.send();
        const auto& r = transport.last();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.url, "http://backend.test/parse/" + c.path);
        if (c.body.is_null())
            EXPECT_TRUE(r.body.empty());
        else
            EXPECT_EQ(Json::parse(r.body), c.body);
        // The kind of a request survives a time-out.
        records.clear();
        // Timing out also completes the request, so none is left open when the next case begins.
        transport.answerLast(-1);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].requestType, c.requestType);
    }
}

TEST_F(ParseClientTest, TimedOutRecordKeepsTheKind) {
    // The null stands for no parameters, so that a callback can be passed in third place.
    parse.run("getRandomPlayers", nullptr, keep());
    transport.answerLast(-1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].requestType, "functions");
    EXPECT_EQ(records[0].code, -1);
    EXPECT_EQ(records[0].error, "The request timed out.");
}

// A push travels as an ordinary function call under the user's session, so the device needs no key
// beyond the ones in its configuration.
TEST_F(ParseClientTest, PushGoesToTheBackendFunctionWithTheSessionAndNoMasterKey) {
    parse.setSessionToken("r:t");
    Json push{{"where", {{"channels", ""}, {"deviceType", "ios"}, {"objectId", "inst1"}}},
              {"data", {{"alert", "ann played CAT and scored 5"}, {"badge", 2}, {"sound", "magic.wav"}}},
              {"updatedAt", "x"}};
    parse.sendPush(push, keep());
    const auto& r = transport.last();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.url, "http://backend.test/parse/functions/sendPush");
    EXPECT_EQ(header(r, "X-Parse-Session-Token"), "r:t");
    for (const auto& [name, value] : r.headers) EXPECT_NE(name, "X-Parse-Master-Key");
    EXPECT_FALSE(push.contains("updatedAt"));
    EXPECT_EQ(Json::parse(r.body), push);
    transport.answerLast(200, R"({"result":"sent"})");
    // The record says "push" although the path is functions/sendPush, which lets a shared
    // dispatcher tell pushes from other function calls.
    EXPECT_EQ(records.at(0).requestType, "push");
}

TEST_F(ParseClientTest, RecordWithoutCallbackGoesToTheDispatcher) {
    // With neither a callback nor a dispatcher the answer is still accepted and its record is
    // dropped; calling an empty std::function would throw.
    parse.getObject("Games", "g1");
    EXPECT_TRUE(transport.answerLast(200, R"({"objectId":"g1"})"));  // nobody hears it

    std::vector<std::string> heard;
    parse.dispatcher = [&](const ParseResponse& r) { heard.push_back(r.response.value("objectId", "")); };
    parse.getObject("Games", "g2");
    transport.answerLast(200, R"({"objectId":"g2"})");
    EXPECT_EQ(heard, (std::vector<std::string>{"g2"}));
}

TEST_F(ParseClientTest, TextThatIsNotUtf8IsSentNotThrown) {
    // The fourth byte, 0xC3, opens a two-byte UTF-8 sequence whose second byte is missing. The
    // JSON library's dump throws on such text by default, so the client has to write it with a
    // more lenient setting or clean it first.
    parse.createObject("InGameChat", {{"messages", {{{"messageText", std::string("caf\xc3", 4)}}}}});
    EXPECT_FALSE(transport.last().body.empty());
    // Parsing with exceptions turned off reports bad JSON as a discarded value, so a failure here
    // is an ordinary failed check.
    EXPECT_FALSE(Json::parse(transport.last().body, nullptr, false).is_discarded());
}

TEST(ParseClientLifetime, DestroyingTheClientCancelsItsRequests) {
    ScriptedTransport transport;
    bool called = false;
    platform::RequestId id = 0;
    {
        // The inner block ends the client's life while the transport and the flag live on, so both
        // can be examined afterwards.
        Parse parse{transport, ParseConfig{}};
        id = parse.getObject("Games", "g1", [&](const ParseResponse&) { called = true; });
    }
    EXPECT_EQ(transport.cancelled, (std::vector<platform::RequestId>{id}));
    // The transport no longer knows the request, so an answer that comes too late finds nothing to
    // complete.
    EXPECT_FALSE(transport.answer(id, 200, "{}"));
    EXPECT_FALSE(called);
}

TEST(ParseConfigTest, FromSettingsAndDefaults) {
    platform::Settings settings;
    // Empty settings must still give a usable configuration: a local server and a limit of 20
    // seconds.
    ParseConfig fallback = ParseConfig::fromSettings(settings);
    EXPECT_EQ(fallback.serverURL, "http://127.0.0.1:1337/parse");
    EXPECT_EQ(fallback.timeout, platform::Millis{20000});

    // The slash at the end is deliberate: joining it naively to a path would give "parse//config".
    settings.set("parseServerURL", "http://127.0.0.1:9/parse/");
    settings.set("parseAppId", "a");
    settings.set("parseAPIKey", "k");
    // Settings hold text, and the configuration turns "750" into a duration.
    settings.set("httpTimeoutMs", "750");
    const ParseConfig config = ParseConfig::fromSettings(settings);
    EXPECT_EQ(config.appId, "a");
    EXPECT_EQ(config.apiKey, "k");
    EXPECT_EQ(config.timeout, platform::Millis{750});

    ScriptedTransport transport;
    Parse parse{transport, config};
    parse.getConfig();
    EXPECT_EQ(transport.last().url, "http://127.0.0.1:9/parse/config") << "one slash between base and path";
}

TEST(ParseConfigTest, TakesTheNamesThatTheBackendScriptExports) {
    ::setenv("WD_PARSE_SERVER_URL", "http://127.0.0.1:4242/parse", 1);
    ::setenv("WD_PARSE_APP_ID", "env-app", 1);
    ::setenv("WD_PARSE_API_KEY", "env-key", 1);
    ::setenv("WD_HTTP_TIMEOUT_MS", "900", 1);
    platform::Settings settings;
    // The variables must be set before this call, which copies them into the settings; the
    // configuration is then built from the settings.
    settings.readEnvironment();
    const ParseConfig config = ParseConfig::fromSettings(settings);
    EXPECT_EQ(config.serverURL, "http://127.0.0.1:4242/parse");
    EXPECT_EQ(config.appId, "env-app");
    EXPECT_EQ(config.apiKey, "env-key");
    EXPECT_EQ(config.timeout, platform::Millis{900});
    // The environment belongs to the whole process, so variables left behind would reach later
    // tests that read it. The checks above are EXPECTs, which do not end the test, so a failed one
    // still gets to this clean-up.
    for (const char* name : {"WD_PARSE_SERVER_URL", "WD_PARSE_APP_ID", "WD_PARSE_API_KEY", "WD_HTTP_TIMEOUT_MS"})
        ::unsetenv(name);
}

}  // namespace

namespace {

// A co-player can add any field to a shared record; a "sessionToken" there is only data.
TEST_F(ParseClientTest, TheSessionIsTakenOnlyFromLoginSignUpAndTheCurrentUser) {
    struct Case {
        std::string name;
        std::function<void()> send;
        int status;
        std::string answer;
        bool takesTheSession;
    };
    // A bare key and value without braces, to be spliced into the different answers below. The
    // token is the same in every case, so only the kind of request can decide whether it is taken.
    const std::string planted = R"("sessionToken":"r:planted")";
    // The first three requests concern the user's own account and may change the session. The
    // others read or write data that may come from elsewhere; the match list and the cloud
    // function carry the token both inside a row and at the top level, and neither place counts.
    const std::vector<Case> cases{
        {"login", [&] { parse.loginUser({{"username", "ann"}, {"password", "pw"}}); }, 200,
         R"({"objectId":"u1",)" + planted + "}", true},
        {"sign-up", [&] { parse.createUser({{"username", "ann"}, {"password", "pw"}}); }, 201,
         R"({"objectId":"u1",)" + planted + "}", true},
        {"current user", [&] { parse.getMe(); }, 200, R"({"objectId":"u1",)" + planted + "}", true},
        {"fetched match", [&] { parse.getObject("Games", "g1"); }, 200, R"({"objectId":"g1",)" + planted + "}",
         false},
        {"list of matches", [&] { parse.getObjects("Games", {{"limit", 5}}); }, 200,
         R"({"results":[{"objectId":"g1",)" + planted + R"(}],)" + planted + "}", false},
        {"saved match", [&] { parse.updateObject("Games", "g1", Json{{"boardSize", 11}}); }, 200,
         R"({"updatedAt":"2024-01-01T00:00:00.000Z",)" + planted + "}", false},
        {"chat", [&] { parse.createObject("InGameChat", Json{{"messages", Json::array()}}); }, 201,
         R"({"objectId":"c1",)" + planted + "}", false},
        {"another user", [&] { parse.getUser("u2"); }, 200, R"({"objectId":"u2",)" + planted + "}", false},
        {"users query", [&] { parse.getUsers({{"limit", 4}}); }, 200,
         R"({"results":[{"objectId":"u2",)" + planted + "}]}", false},
        {"cloud function", [&] { parse.run("getRandomPlayers"); }, 200,
         R"({"result":[{"objectId":"u2",)" + planted + "}]," + planted + "}", false},
        {"installation", [&] { parse.getInstallation("i1"); }, 200, R"({"objectId":"i1",)" + planted + "}",
         false},
        {"config", [&] { parse.getConfig(); }, 200, R"({"params":{},)" + planted + "}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each round, because an earlier case may have replaced it. It also lets
        // getMe go out, which is refused without a session.
        parse.setSessionToken("r:mine");
        c.send();
        ASSERT_TRUE(transport.answerLast(c.status, c.answer));
        EXPECT_EQ(parse.getSessionToken(), c.takesTheSession ? "r:planted" : "r:mine");
    }
}

// Asking for the current user makes no sense without a token, so the client refuses on the spot:
// the error record is there although nothing was sent.
TEST_F(ParseClientTest, TheCurrentUserNeedsASession) {
    parse.getMe(keep());
    EXPECT_TRUE(transport.sent.empty());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].error, Parse::notLoggedInText);

    parse.setSessionToken("r:t");
    parse.getMe();
    EXPECT_EQ(transport.last().method, "GET");
    EXPECT_EQ(transport.last().url, "http://backend.test/parse/users/me");
    EXPECT_EQ(header(transport.last(), "X-Parse-Session-Token"), "r:t");
}

TEST_F(ParseClientTest, TheInstallationIdGoesWithEveryRequestOnceSet) {
    parse.getObject("Games", "g1");
    EXPECT_FALSE(header(transport.last(), "X-Parse-Installation-Id")) << "none before the id is known";

    parse.setInstallationId("5f0c6a8e-2b1d-4c6e-9a7f-0d3e8b1c2a4f");
    EXPECT_EQ(parse.installationId(), "5f0c6a8e-2b1d-4c6e-9a7f-0d3e8b1c2a4f");
    // Without a token updateUser sends nothing, and the check after it would look at the previous
    // request and pass for the wrong reason.
    parse.setSessionToken("r:t");
    // One call for each way of building a request, including those that start or end a session, so
    // that a path which sets its own headers cannot miss the id.
    const std::vector<std::function<void()>> every{
        [&] { parse.loginUser({{"username", "ann"}, {"password", "pw"}}); },
        [&] { parse.createUser({{"username", "ann"}}); },
        [&] { parse.getObjects("Games", {{"limit", 1}}); },
        [&] { parse.updateUser("u1", Json{{"wantsEmails", true}}); },
        [&] { parse.createInstallation({{"deviceType", "linux"}}); },
        [&] { parse.run("incrementStats", {{"objectId", "u1"}}); },
        [&] { parse.sendPush(Json{{"data", {{"alert", "hi"}}}}); },
        [&] { parse.logOut("r:t"); },
        [&] { parse.appOpened(); },
    };
    for (std::size_t i = 0; i < every.size(); ++i) {
        SCOPED_TRACE(i);
        every[i]();
        EXPECT_EQ(header(transport.last(), "X-Parse-Installation-Id"), "5f0c6a8e-2b1d-4c6e-9a7f-0d3e8b1c2a4f");
    }
    // An empty id takes the header away altogether instead of sending it without a value.
    parse.setInstallationId("");
    parse.getObject("Games", "g1");
    EXPECT_FALSE(header(transport.last(), "X-Parse-Installation-Id"));
}

TEST_F(ParseClientTest, AnAnswerCutOffAtItsBoundIsAnErrorRecord) {
    // A second client on the fixture's transport, because the bound is fixed by the configuration
    // given at construction.
    Parse bounded{transport, ParseConfig{"http://backend.test/parse", "app-id", "rest-key", platform::Millis{1500},
                                         4096}};
    bounded.setSessionToken("r:t");
    bounded.getObjects("Games", {{"limit", 1000}}, keep());
    EXPECT_EQ(transport.last().maxAnswerBytes, 4096u) << "the bound travels with every request";
    // Built by hand, since answer takes only a status and a body and cannot express a transport
    // failure.
    platform::HttpResponse cut;
    cut.failure = platform::HttpFailure::tooLarge;
    ASSERT_TRUE(transport.complete(transport.sent.back().id, cut));
    ASSERT_EQ(records.size(), 1u);
    // Unlike a time-out, which keeps the kind of its request, an answer that is too large is
    // recorded as "ERROR" with a code of its own, though the status is -1 in this case.
    EXPECT_EQ(records[0].requestType, "ERROR");
    EXPECT_EQ(records[0].code, Parse::answerTooLargeCode);
    EXPECT_NE(records[0].error.find("4096"), std::string::npos) << records[0].error;
    EXPECT_TRUE(records[0].response.is_null());
    EXPECT_EQ(records[0].status, -1);
    // Losing one answer says nothing about the session, so the token stays.
    EXPECT_EQ(bounded.getSessionToken(), "r:t");
}

TEST(ParseClientLifetime, TheEndOfASessionIsLeftToFinishWhenTheClientGoes) {
    ScriptedTransport transport;
    platform::RequestId read = 0;
    platform::RequestId write = 0;
    platform::RequestId ending = 0;
    bool called = false;
    {
        Parse parse{transport, ParseConfig{}};
        parse.setSessionToken("r:t");
        read = parse.getObject("Games", "g1", [&](const ParseResponse&) { called = true; });
        write = parse.updateUser("u1", Json{{"devicePushId", ""}}, [&](const ParseResponse&) { called = true; });
        // Marks the write to be finished even if the client goes first; an ordinary request such
        // as the read above is cancelled instead.
        parse.finishBeforeClosing(write);
        // Logging out needs no such mark: the client lets this request finish by itself, because a
        // cancelled one could leave the session open on the server.
        ending = parse.logOut("r:t", [&](const ParseResponse&) { called = true; });
    }
    EXPECT_EQ(transport.cancelled, (std::vector<platform::RequestId>{read}));
    // Detached requests belong to the transport from then on. They are listed in the order they
    // were made, and their callbacks are not run.
    EXPECT_EQ(transport.detached, (std::vector<platform::RequestId>{write, ending}));
    // True means that the transport still held the request and could complete it after the client
    // was destroyed.
    EXPECT_TRUE(transport.answer(ending, 200, "{}"));
    EXPECT_FALSE(called) << "the client that made them is gone";
}

TEST(ParseConfigTest, TheAnswerBoundIsASetting) {
    platform::Settings settings;
    // 32 shifted left by 20 bits is 33554432 bytes, or 32 MiB.
    EXPECT_EQ(ParseConfig::fromSettings(settings).maxAnswerBytes, 32u << 20u);
    settings.set("httpMaxAnswerBytes", "1000000");
    EXPECT_EQ(ParseConfig::fromSettings(settings).maxAnswerBytes, 1000000u);
    settings.set("httpMaxAnswerBytes", "0");
    // Zero is raised to 1, so a zero in the settings gives the tightest bound instead of switching
    // it off.
    EXPECT_EQ(ParseConfig::fromSettings(settings).maxAnswerBytes, 1u) << "never unbounded by mistake";
}

}  // namespace

// The backend client against the real local Parse Server (scripts/backend start, then
// eval "$(scripts/backend env)"): accounts, match and chat records, installations and
// the cloud functions, each through Parse exactly as the game sends them.
#include "match/Parse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/DeviceTransport.h"
#include "support/HttpPump.h"

using wd::Parse;
using wd::ParseCallback;
using wd::ParseConfig;
using wd::ParseResponse;
using Json = nlohmann::json;

namespace {

// getenv gives null for an unset variable, and building a std::string from null is undefined, so
// unset becomes empty. Callers then treat unset and empty alike: SetUp skips the test, and the
// push test leaves out its inbox check.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Names that no earlier run has used.
std::string uniqueSuffix() {
    // The engine is static, so it is seeded once per process and each call draws the next number.
    // Seeding it anew would not matter for one call, but a fixed seed would repeat the user names
    // of earlier runs, whose accounts these tests never delete.
    static std::mt19937_64 random{std::random_device{}()};
    std::ostringstream out;
    out << std::hex << random();
    return out.str();
}

// What a sign-up leaves for later steps: the id and token come from the server's answer, while the
// name and password are kept so that a test can log in again. The token lets actAs switch back to
// this user without a new login.
struct Account {
    std::string id;
    std::string username;
    std::string password;
    std::string token;
};

// Every test gets a fresh fixture, so it starts with its own transport and client. One client
// plays all the users of a test in turn; who is acting depends only on the session token it holds
// at that moment, which makes the order of signUp, actAs and the requests matter.
class ParseBackend : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the server address decides whether to skip. The skip returns from SetUp at once, so
        // parse_ stays empty, and the test body does not run.
        if (environment("WD_PARSE_SERVER_URL").empty())
            GTEST_SKIP() << "WD_PARSE_SERVER_URL is unset: start the local backend (scripts/backend start) and "
                            "eval \"$(scripts/backend env)\"";
        config_ = ParseConfig{environment("WD_PARSE_SERVER_URL"), environment("WD_PARSE_APP_ID"),
                              environment("WD_PARSE_API_KEY"), platform::Millis{20000}};
        // The client can be built only here, once the environment has been read. The last config
        // value is a limit of 20000 ms.
        parse_.emplace(http_, config_);
    }

    // Dereferences without a check, so it may be used only after SetUp has got past its skip.
    Parse& parse() { return *parse_; }

    // Sends one request and waits for its record.
    ParseResponse call(const std::function<void(ParseCallback)>& send) {
        // Turns the asynchronous client into a blocking call: the callback stores its answer here,
        // and pumpUntil drives the transport until it is filled. Because of the wait, the lambdas
        // passed in can capture a test's locals by reference.
        std::optional<ParseResponse> record;
        send([&](const ParseResponse& r) { record = r; });
        if (!wd::testing::pumpUntil(http_, [&] { return record.has_value(); })) {
            // A fatal ASSERT cannot be used in a function that returns a value, so the timeout is
            // recorded as a failure and a stand-alone error record is returned. Its text then
            // shows up in the callers' own messages.
            ADD_FAILURE() << "no answer from the backend";
            ParseResponse none;
            none.error = "no answer";
            return none;
        }
        return *record;
    }

    // Registers a new user and, as a side effect, leaves the client acting as that user. After
    // several sign-ups the last one is acting, so a test that needs an earlier user must call
    // actAs.
    Account signUp(const std::string& prefix, Json extra = Json::object()) {
        // The password holds a space and the characters &, =, + and #, which have a meaning in
        // URLs and form data. If they were not carried intact, the later login with the right
        // password would fail.
        Account account{"", prefix + uniqueSuffix(), "p&ss=w+rd# " + uniqueSuffix(), ""};
        Json user{{"username", account.username},
                  {"password", account.password},
                  {"email", account.username + "@example.test"},
                  {"wantsChatMessages", true},
                  {"wantsRandomOpponents", true},
                  {"wantsHomeMessage", true},
                  {"wantsEmails", false},
                  {"recentlyPlayed", Json::array()},
                  {"deviceType", "ios"},
                  {"devicePushId", "simulator"}};
        // Keys in extra replace the defaults above and new keys are added. For example, passing
        // devicePushId with an installation's id overrides "simulator".
        user.update(extra);
        const ParseResponse r = call([&](ParseCallback cb) { parse().createUser(user, std::move(cb)); });
        EXPECT_TRUE(r.succeeded()) << r.error;
        // A missing key reads as an empty string here, so a refused sign-up shows as failed
        // expectations and the function can still return an account.
        account.id = r.response.value("objectId", "");
        account.token = r.response.value("sessionToken", "");
        EXPECT_FALSE(account.id.empty());
        // getSessionToken returns an optional. An empty one never equals a string, so a client
        // that kept no token fails here too.
        EXPECT_EQ(parse().getSessionToken(), account.token) << "the sign-up answer's token is taken";
        return account;
    }

    // Sends no request: the token from the sign-up is simply put back, so switching users costs no
    // login and the other accounts' sessions stay usable.
    void actAs(const Account& account) { parse().setSessionToken(account.token); }

    // A match record as the game saves it, seated with the given ids (Red, Yellow, Blue, Green).
    static Json match(const std::vector<std::string>& ids) {
        // Seats beyond the end of the list get an empty id, so match({x}) seats Red only and
        // builds the same record as a list padded with three empty strings.
        auto id = [&](std::size_t i) { return i < ids.size() ? ids[i] : std::string(); };
        Json tileInfo = Json::object();
        // Fourteen tiles, split at key 107. Key 103 is an unplayed rack tile with rki 3, row 0 and
        // col 0; key 110 is a played board tile with rki 0, row 7 and col 10.
        for (int key = 101; key <= 114; ++key)
            tileInfo[std::to_string(key)] = {{"rki", key - 100 <= 7 ? key - 100 : 0},
                                             {"apl", key > 107},
                                             {"isz", false},
                                             {"wdk", false},
                                             {"loc", key > 107 ? "board" : "rack"},
                                             {"row", key > 107 ? 7 : 0},
                                             {"col", key > 107 ? key - 100 : 0}};
        Json game{{"gameOver", false},       {"firstTurnPlayer", "Red"}, {"currentPlayerColor", "Yellow"},
                  {"racksSaved", true},      {"tileInfo", tileInfo},     {"winners", Json::array()},
                  {"numberOfWordsOnBoard", 1}, {"endGameMessage", ""}};
        // All four colours get a score entry, including those whose seat is empty.
        for (const char* colour : {"Red", "Yellow", "Blue", "Green"})
            game[colour] = {{"score", 0}, {"winMessageShown", false}};
        // The players object describes Red alone, however many ids are passed. Further players
        // appear only in their colour's object id field, which is what the query in the games test
        // searches.
        return Json{{"matchCreated", 1700000000},
                    {"lastSaved", 1700000100},
                    {"boardSize", 11},
                    {"maxGuesses", 999999},
                    {"maxDays", 5},
                    {"matchOver", false},
                    {"challengesSent", false},
                    {"matchType", "turnBasedPlay"},
                    {"matchCreatorUsername", "creator"},
                    {"gameNumberInProgress", 1},
                    {"previousMoveWasMadeInGameNo", 1},
                    {"winners", Json::array()},
                    {"inGameChatObjectId", ""},
                    {"redPlayerObjectId", id(0)},
                    {"yellowPlayerObjectId", id(1)},
                    {"bluePlayerObjectId", id(2)},
                    {"greenPlayerObjectId", id(3)},
                    {"pushMessage", ""},
                    {"recentlyPlayedTileKeyArrayWithAnimationIndex", {{"999", 999}}},
                    {"recentlyPlayedWordScoringZone", "none"},
                    {"players", {{"Red", {{"username", "creator"}, {"objectId", id(0)}, {"color", "Red"}}}}},
                    {"games", {{"1", game}}}};
    }

    // The record is created under whichever session is active, so the intended owner must be
    // acting before this is called. A failed create returns an empty id, which the tests catch
    // with an assertion before using it.
    std::string createMatch(const std::vector<std::string>& ids) {
        Json record = match(ids);
        const ParseResponse r = call([&](ParseCallback cb) { parse().createObject("Games", record, std::move(cb)); });
        EXPECT_TRUE(r.succeeded()) << r.error;
        return r.response.value("objectId", "");
    }

    // The device's installation-id header, which ties an installation to its user at login.
    wd::testing::DeviceTransport http_;
    // Kept as a member so that the wrong-key test can copy it and change just the key.
    ParseConfig config_;
    // Declared after http_, so it is destroyed before the transport it was given.
    std::optional<Parse> parse_;
};

TEST_F(ParseBackend, SignUpThenLoginWithRightAndWrongPassword) {
    const Account ann = signUp("ann");

    // The sign-up left a session behind. Without clearing it, the check below that a failed login
    // yields no token would find the old one.
    parse().clearSessionToken();
    const ParseResponse wrong = call([&](ParseCallback cb) {
        parse().loginUser({{"username", ann.username}, {"password", ann.password + "x"}}, std::move(cb));
    });
    EXPECT_EQ(wrong.requestType, "ERROR");
    // 101 is Parse's "object not found" code, which the server also uses for a wrong user name or
    // password. The fetch of a deleted match further down expects the same code.
    EXPECT_EQ(wrong.code, 101);
    EXPECT_FALSE(wrong.error.empty());
    EXPECT_FALSE(parse().getSessionToken());

    const ParseResponse right = call([&](ParseCallback cb) {
        parse().loginUser({{"username", ann.username}, {"password", ann.password}}, std::move(cb));
    });
    ASSERT_TRUE(right.succeeded()) << right.error;
    EXPECT_EQ(right.requestType, "login");
    EXPECT_EQ(right.response.value("objectId", ""), ann.id);
    // Must be fatal, because the next line dereferences the optional.
    ASSERT_TRUE(parse().getSessionToken());
    EXPECT_EQ(*parse().getSessionToken(), right.response.value("sessionToken", ""));

    // The new session serves the user's own writes.
    const ParseResponse update = call([&](ParseCallback cb) {
        // Parse Server lets a user record be written only with that user's own session, so success
        // here shows that the login's token is really being sent.
        parse().updateUser(ann.id, {{"wantsEmails", true}}, std::move(cb));
    });
    EXPECT_TRUE(update.succeeded()) << update.error;
    const ParseResponse fetched = call([&](ParseCallback cb) { parse().getUser(ann.id, std::move(cb)); });
    ASSERT_TRUE(fetched.succeeded()) << fetched.error;
    EXPECT_EQ(fetched.requestType, "users");
    EXPECT_EQ(fetched.response.value("username", ""), ann.username);
    // The sign-up stored false and the fallback is false as well, so only a stored update can make
    // this true.
    EXPECT_EQ(fetched.response.value("wantsEmails", false), true);
}

TEST_F(ParseBackend, GamesRecordCreatedFetchedQueriedSavedWholeAndDeleted) {
    const Account bob = signUp("bob");
    const std::string id = createMatch({bob.id, "", "", ""});
    ASSERT_FALSE(id.empty());

    ParseResponse got = call([&](ParseCallback cb) { parse().getObject("Games", id, std::move(cb)); });
    ASSERT_TRUE(got.succeeded()) << got.error;
    Json record = got.response;
    // The expected tiles come from a newly built record, which works because tileInfo does not
    // depend on the ids. It shows that the nested objects and their string keys survive the round
    // trip.
    EXPECT_EQ(record["games"]["1"]["tileInfo"], match({bob.id})["games"]["1"]["tileInfo"]);
    // The extra parentheses are needed: a macro splits its arguments at commas inside braces, but
    // not at those inside parentheses.
    EXPECT_EQ(record["recentlyPlayedTileKeyArrayWithAnimationIndex"], (Json{{"999", 999}}));
    EXPECT_TRUE(record.contains("createdAt"));

    // One clause per seat, so a player's matches are found whatever colour they have. Bob's
    // account is new, so exactly one match can answer.
    const Json where{{"$or", Json::array({{{"bluePlayerObjectId", bob.id}},
                                          {{"greenPlayerObjectId", bob.id}},
                                          {{"redPlayerObjectId", bob.id}},
                                          {{"yellowPlayerObjectId", bob.id}}})}};
    const ParseResponse query = call([&](ParseCallback cb) {
        parse().getObjects("Games", {{"where", where}, {"limit", 1000}}, std::move(cb));
    });
    ASSERT_TRUE(query.succeeded()) << query.error;
    ASSERT_TRUE(query.results.is_array());
    ASSERT_EQ(query.results.size(), 1u);
    EXPECT_EQ(query.results[0]["objectId"], id);

    // Saved whole, as fetched: the time stamps go, everything else stays.
    record["lastSaved"] = 1700000200;
    // A change deep inside the record, beside the top-level one. The checks after the next fetch
    // expect tile 101 to have moved and its neighbour 102 to be as it was.
    record["games"]["1"]["tileInfo"]["101"]["loc"] = "board";
    const ParseResponse saved = call([&](ParseCallback cb) {
        parse().updateObject("Games", id, record, std::move(cb));
    });
    ASSERT_TRUE(saved.succeeded()) << saved.error;
    EXPECT_TRUE(saved.response.contains("updatedAt"));
    // This looks at the caller's own record, not at the answer: updateObject removes the time
    // stamp from the object it is handed. A caller that still needs createdAt after a save must
    // copy it first.
    EXPECT_FALSE(record.contains("createdAt"));
    got = call([&](ParseCallback cb) { parse().getObject("Games", id, std::move(cb)); });
    ASSERT_TRUE(got.succeeded());
    EXPECT_EQ(got.response["lastSaved"], 1700000200);
    EXPECT_EQ(got.response["games"]["1"]["tileInfo"]["101"]["loc"], "board");
    EXPECT_EQ(got.response["games"]["1"]["tileInfo"]["102"], record["games"]["1"]["tileInfo"]["102"]);

    const ParseResponse deleted = call([&](ParseCallback cb) { parse().deleteObject("Games", id, std::move(cb)); });
    EXPECT_TRUE(deleted.succeeded()) << deleted.error;
    const ParseResponse gone = call([&](ParseCallback cb) { parse().getObject("Games", id, std::move(cb)); });
    EXPECT_EQ(gone.requestType, "ERROR");
    EXPECT_EQ(gone.code, 101);
}

TEST_F(ParseBackend, StrangerCannotReadOrChangeAMatch) {
    const Account owner = signUp("own");
    const std::string id = createMatch({owner.id});
    ASSERT_FALSE(id.empty());
    // The stranger signs up only after the match exists, because signing up changes the session
    // and the match has to be created under the owner's.
    const Account stranger = signUp("str");
    actAs(stranger);
    const ParseResponse read = call([&](ParseCallback cb) { parse().getObject("Games", id, std::move(cb)); });
    EXPECT_EQ(read.requestType, "ERROR");
    const ParseResponse write = call([&](ParseCallback cb) {
        // The refused write is a complete record that puts the stranger in Red's seat, so sending
        // a valid record that names oneself does not open the match.
        parse().updateObject("Games", id, match({stranger.id}), std::move(cb));
    });
    EXPECT_EQ(write.requestType, "ERROR");
    EXPECT_FALSE(write.error.empty());
}

TEST_F(ParseBackend, InGameChatRecord) {
    const Account cat = signUp("cat");
    Json chat{{"messages", Json::array()},
              {"players", {cat.id}},
              {"readByBlue", true},
              {"readByGreen", true},
              {"readByRed", true},
              {"readByYellow", true}};
    const ParseResponse created = call([&](ParseCallback cb) {
        parse().createObject("InGameChat", chat, std::move(cb));
    });
    ASSERT_TRUE(created.succeeded()) << created.error;
    const std::string id = created.response.value("objectId", "");

    ParseResponse got = call([&](ParseCallback cb) { parse().getObject("InGameChat", id, std::move(cb)); });
    ASSERT_TRUE(got.succeeded()) << got.error;
    Json record = got.response;
    // The message is added to the fetched record and the whole record is sent back. Its text holds
    // & and #, which must come back unchanged.
    record["messages"].push_back({{"unixTime", 1700000300}, {"sender", cat.username}, {"messageText", "hi & bye #1"}});
    record["readByBlue"] = false;
    const ParseResponse saved = call([&](ParseCallback cb) {
        parse().updateObject("InGameChat", id, record, std::move(cb));
    });
    ASSERT_TRUE(saved.succeeded()) << saved.error;
    got = call([&](ParseCallback cb) { parse().getObject("InGameChat", id, std::move(cb)); });
    ASSERT_TRUE(got.succeeded());
    ASSERT_EQ(got.response["messages"].size(), 1u);
    EXPECT_EQ(got.response["messages"][0]["messageText"], "hi & bye #1");
    EXPECT_EQ(got.response["readByBlue"], false);
}

TEST_F(ParseBackend, InstallationCreatedReadAndWritten) {
    const std::string token = "tok" + uniqueSuffix();
    // The transport and the request body have to carry the same installation id, so it is set here
    // before the request is built from it.
    http_.installationId = "0dev-" + uniqueSuffix();
    const ParseResponse created = call([&](ParseCallback cb) {
        parse().createInstallation({{"installationId", http_.installationId}, {"deviceType", "ios"},
                                    {"deviceToken", token}, {"channels", {""}}},
                                   std::move(cb));
    });
    ASSERT_TRUE(created.succeeded()) << created.error;
    EXPECT_EQ(created.requestType, "installations");
    const std::string id = created.response.value("objectId", "");
    ASSERT_FALSE(id.empty());

    const ParseResponse written = call([&](ParseCallback cb) {
        // Sends the badge alone. The device token is read back afterwards to show that a partial
        // update leaves the other fields in place.
        parse().updateInstallation(id, {{"badge", 4}}, std::move(cb));
    });
    EXPECT_TRUE(written.succeeded()) << written.error;
    const ParseResponse got = call([&](ParseCallback cb) { parse().getInstallation(id, std::move(cb)); });
    ASSERT_TRUE(got.succeeded()) << got.error;
    EXPECT_EQ(got.response.value("deviceToken", ""), token);
    EXPECT_EQ(got.response.value("badge", 0), 4);
}

TEST_F(ParseBackend, AppOpenedIsAnswered) {
    const ParseResponse r = call([&](ParseCallback cb) { parse().appOpened(std::move(cb)); });
    EXPECT_EQ(r.requestType, "events");
    EXPECT_TRUE(r.error.empty()) << r.error;
}

TEST_F(ParseBackend, CloudFunctionsThroughTheClient) {
    // Dan's device registers and Dan signs up on it: the installation is his.
    const std::string deviceToken = "dev" + uniqueSuffix();
    http_.installationId = "0dev-" + uniqueSuffix();
    const ParseResponse installation = call([&](ParseCallback cb) {
        parse().createInstallation({{"installationId", http_.installationId}, {"deviceType", "ios"},
                                    {"deviceToken", deviceToken}, {"channels", {""}}},
                                   std::move(cb));
    });
    ASSERT_TRUE(installation.succeeded()) << installation.error;
    const std::string installationId = installation.response.value("objectId", "");

    // Done while the transport still carries the device's installation id, and with the
    // installation's object id as devicePushId, so both sides point at each other.
    const Account dan = signUp("dan", {{"devicePushId", installationId}});
    // Cleared before the next sign-ups; otherwise eve and zed would register from the same device
    // and the installation would no longer be dan's alone.
    http_.installationId.clear();
    const Account eve = signUp("eve");
    const Account stranger = signUp("zed");
    // Zed signed up last and is therefore acting, so eve has to be restored before she creates the
    // match. She takes Red and dan takes Yellow.
    actAs(eve);
    const std::string matchId = createMatch({eve.id, dan.id});
    ASSERT_FALSE(matchId.empty());
    // Dan's last move ends the match with Dan its winner.
    actAs(dan);
    const ParseResponse finished = call([&](ParseCallback cb) {
        // Only the fields that change are sent. The winners list names dan, and the wins counted
        // next refer to this finished match.
        parse().updateObject("Games", matchId, Json{{"revision", 0}, {"matchOver", true}, {"winners", {dan.username}}},
                             std::move(cb));
    });
    ASSERT_TRUE(finished.succeeded()) << finished.error;
    actAs(eve);

    // incrementStats for a player of the finished match; a stranger is refused.
    const Json stats{{"objectId", dan.id}, {"propertyToIncrement", "wins"}, {"incrementTotalGames", true},
                     {"incrementBy", 1}, {"matchObjectId", matchId}};
    // Eve makes the call although the counters are dan's: a player of the match may report another
    // player's result. Dan is new, so both of his counters go from 0 to 1.
    const ParseResponse counted = call([&](ParseCallback cb) { parse().run("incrementStats", stats, std::move(cb)); });
    EXPECT_TRUE(counted.succeeded()) << counted.error;
    EXPECT_EQ(counted.requestType, "functions");
    const ParseResponse danNow = call([&](ParseCallback cb) { parse().getUser(dan.id, std::move(cb)); });
    ASSERT_TRUE(danNow.succeeded()) << danNow.error;
    EXPECT_EQ(danNow.response.value("wins", 0), 1);
    EXPECT_EQ(danNow.response.value("totalGames", 0), 1);
    EXPECT_FALSE(danNow.response.contains("email")) << "another user's e-mail is never returned";

    // getRandomPlayers with no parameters: users other than the caller, nothing private.
    const ParseResponse random = call([&](ParseCallback cb) { parse().run("getRandomPlayers", nullptr, std::move(cb)); });
    ASSERT_TRUE(random.succeeded()) << random.error;
    ASSERT_TRUE(random.response["result"].is_array());
    // Dan and zed were both created above, so there are always candidates besides the caller.
    EXPECT_FALSE(random.response["result"].empty());
    for (const auto& user : random.response["result"]) {
        EXPECT_NE(user.value("objectId", ""), eve.id);
        EXPECT_TRUE(user.contains("username"));
        EXPECT_FALSE(user.contains("email"));
    }

    // sendPush to the other player's device lands in that device's inbox.
    const std::string alert = "eve played CAT & scored 5 #" + uniqueSuffix();
    Json push{{"where", {{"channels", ""}, {"deviceType", "ios"}, {"objectId", installationId}}},
              {"data",
               {{"alert", alert},
                {"badge", 1},
                {"sound", "magic.wav"},
                {"custom", {{"matchObjectId", matchId}, {"alertTitle", ""}, {"numberOfWordsOnBoard", "1"}}}}}};
    const ParseResponse pushed = call([&](ParseCallback cb) { parse().sendPush(push, std::move(cb)); });
    EXPECT_TRUE(pushed.succeeded()) << pushed.error;
    EXPECT_EQ(pushed.requestType, "push");
    if (const std::string pushDir = environment("WD_PUSH_DIR"); !pushDir.empty()) {
        bool arrived = false;
        const std::filesystem::path inbox = std::filesystem::path(pushDir) / deviceToken;
        // The inbox is a folder named after the device token. The iterator throws on a missing
        // folder, so this check turns that case into a plain failure of the expectation below. It
        // is read once, straight after the answer, so the push has to be on disk by then.
        if (std::filesystem::exists(inbox)) {
            for (const auto& file : std::filesystem::directory_iterator(inbox)) {
                std::ifstream in(file.path());
                // With exceptions turned off, unreadable JSON gives a discarded value, which is
                // not an object, so such a file is passed over and the search goes on.
                const Json payload = Json::parse(in, nullptr, false);
                arrived = arrived || (payload.is_object() && payload.value("alert", "") == alert);
            }
        }
        EXPECT_TRUE(arrived) << "no push with the alert in " << inbox;
    }

    // From here the same statistics and the same push are sent again with only the session
    // changed, so a refusal can come only from who is asking.
    actAs(stranger);
    const ParseResponse refusedStats =
        call([&](ParseCallback cb) { parse().run("incrementStats", stats, std::move(cb)); });
    EXPECT_EQ(refusedStats.requestType, "ERROR");
    Json strangerPush = push;
    const ParseResponse refusedPush = call([&](ParseCallback cb) { parse().sendPush(strangerPush, std::move(cb)); });
    EXPECT_EQ(refusedPush.requestType, "ERROR");
    EXPECT_FALSE(refusedPush.error.empty());
}

TEST_F(ParseBackend, WrongKeyIsRefusedWithAnError) {
    ParseConfig wrongKey = config_;
    wrongKey.apiKey = "not-the-key";
    // A second client on the same transport, so pumping http_ drives its requests too. The
    // fixture's own client keeps the right key.
    Parse other{http_, wrongKey};
    std::optional<ParseResponse> record;
    other.getConfig([&](const ParseResponse& r) { record = r; });
    // Fatal, because the checks below dereference the record.
    ASSERT_TRUE(wd::testing::pumpUntil(http_, [&] { return record.has_value(); }));
    EXPECT_EQ(record->requestType, "ERROR");
    EXPECT_FALSE(record->error.empty());
}

}  // namespace

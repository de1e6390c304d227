// The local backend's contract with the game, spoken over plain HTTP: accounts, match and
// chat records with their access rights, installations, the cloud functions and push delivery.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/BackendClient.h"

using nlohmann::json;
using wdtest::BackendClient;
using wdtest::BackendConfig;
using wdtest::BackendReply;
namespace fs = std::filesystem;

namespace {

// Id and token come from the server's reply to the sign-up, name and email from what was sent. The
// password is not kept, since it can be rebuilt as "secret-" plus the name.
struct TestUser {
    std::string id;
    std::string token;
    std::string name;
    std::string email;
};

// What no user may ever see of another user's record.
const std::vector<std::string> privateUserFields = {"email",          "emailArray", "usernameArray",
                                                    "recentlyPlayed", "wantsEmails", "wantsHomeMessage",
                                                    "version"};

// A tag that keeps this run's users apart from those of earlier runs on the same database.
std::string runTag() {
    // The mask keeps 24 random bits, printed in hex without padding, so the tag has one to six
    // digits: 0x1f gives "sc1f-". Two runs can draw the same tag, but only by a rare chance.
    std::random_device device;
    std::ostringstream out;
    out << "sc" << std::hex << (device() & 0xffffff) << "-";
    return out.str();
}

// The search prefixes the game stores: from two characters up to the whole text.
json prefixes(const std::string& text) {
    // For "abc" the list is "ab", "abc"; a text of fewer than two bytes gives an empty array.
    // Lengths count bytes, not characters, so the names used here stay plain ASCII.
    json list = json::array();
    for (size_t n = 2; n <= text.size(); ++n) list.push_back(text.substr(0, n));
    return list;
}

// The opponent finder's query for a typed text.
json finderQuery(const std::string& text) {
    // The first two branches match the whole text, the last two look for it among the stored
    // prefixes. A username prefix can therefore hit only through usernameArray, as filled by
    // prefixes() at sign-up.
    return {{"$or", json::array({{{"username", text}},
                                 {{"email", text}},
                                 {{"usernameArray", {{"$in", {text}}}}},
                                 {{"emailArray", {{"$in", {text}}}}}})}};
}

// A user may sit on a seat of whichever colour, so one query has to ask all four id fields. It
// reads the top-level ids of the match, not the objectId inside "players".
json seatedQuery(const std::string& userId) {
    return {{"$or", json::array({{{"bluePlayerObjectId", userId}},
                                 {{"greenPlayerObjectId", userId}},
                                 {{"redPlayerObjectId", userId}},
                                 {{"yellowPlayerObjectId", userId}}})}};
}

// The record is taken by value, so the caller's copy keeps its time stamps. Erasing a key that is
// absent does nothing, which lets this run on a record that never had them.
json withoutTimestamps(json record) {
    record.erase("createdAt");
    record.erase("updatedAt");
    return record;
}

// A missing directory counts as an empty inbox, so "nothing was delivered" can be checked for a
// device that never received a push. Names starting with a dot are left out, and the order of the
// result is whatever the file system gives.
std::vector<fs::path> inboxFiles(const fs::path& inbox) {
    std::vector<fs::path> files;
    if (!fs::exists(inbox)) return files;
    for (const auto& entry : fs::directory_iterator(inbox)) {
        if (entry.path().filename().string().front() != '.') files.push_back(entry.path());
    }
    return files;
}

// With exceptions turned off, an unreadable or malformed file yields a discarded value, so a
// comparison in the test fails instead of the parse throwing.
json readJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in, nullptr, false);
}

// Each test gets its own fixture, with a new client and an empty device map. Records on the server
// outlive the test, so tests stay apart by fresh users and device tokens from uniqueName(), not by
// cleaning up.
class ServerContract : public ::testing::Test {
protected:
    // A skip here also keeps the test body from running, so the tests may use client without a
    // null check.
    void SetUp() override {
        const auto config = BackendConfig::fromEnvironment();
        if (!config) {
            GTEST_SKIP() << "no local backend: run scripts/backend start and export what scripts/backend env "
                            "prints (WD_PARSE_SERVER_URL, WD_PARSE_APP_ID, WD_PARSE_API_KEY, WD_PUSH_DIR)";
        }
        client = std::make_unique<BackendClient>(*config);
    }

    // Tag and counter are static and so shared by all tests of the process. The counter runs on
    // across roles: with the tag "sc1f-", a first "blue" and then a "red" become "sc1f-blue1" and
    // "sc1f-red2". Device tokens and installation ids are built from it too.
    std::string uniqueName(const std::string& role) {
        static const std::string tag = runTag();
        static int counter = 0;
        return tag + role + std::to_string(++counter);
    }

    // Failure is reported with EXPECT because ASSERT cannot be used in a function that returns a
    // value; the id and token then come back empty. The returned email is the generated one, even
    // where extra replaced it in the request.
    TestUser signUp(const std::string& role, const json& extra = json::object()) {
        const std::string name = uniqueName(role);
        const std::string email = name + "@example.com";
        json body = {{"username", name},
                     {"password", "secret-" + name},
                     {"email", email},
                     {"wantsChatMessages", true},
                     {"wantsRandomOpponents", true},
                     {"wantsHomeMessage", true},
                     {"wantsEmails", false},
                     {"recentlyPlayed", json::array()},
                     {"deviceType", "ios"},
                     {"devicePushId", "simulator"},
                     {"usernameArray", prefixes(name)},
                     {"emailArray", prefixes(email)}};
        // Whole top-level keys are replaced, not merged. A caller who changes "email" must
        // therefore pass a matching "emailArray" as well, or the prefixes of the generated address
        // stay in the record.
        body.update(extra);
        const BackendReply reply = client->post("users", body);
        EXPECT_EQ(reply.status, 201) << reply.text;
        return {reply.body.value("objectId", ""), reply.body.value("sessionToken", ""), name, email};
    }

    // Only the creator's seat starts with the challenge accepted. The push id is a fixed copy:
    // registerDevice() changes the one in the user record, not this one.
    static json seat(const TestUser& user, const std::string& color, bool creator) {
        return {{"username", user.name},         {"objectId", user.id},  {"color", color},
                {"challengeAccepted", creator},  {"gameNumberInProgress", 1}, {"deviceType", "ios"},
                {"devicePushId", "simulator"},   {"wantsChatMessages", true}};
    }

    // The argument is a colour name such as "Blue" and sets both the first and the current player.
    // All four colours get a score entry, even though newMatch() seats just two players.
    static json newGame(const std::string& first) {
        json game = {{"gameOver", false},  {"firstTurnPlayer", first}, {"currentPlayerColor", first},
                     {"racksSaved", false}, {"tileInfo", json::object()}, {"winners", json::array()},
                     {"numberOfWordsOnBoard", 0}, {"endGameMessage", ""}};
        for (const char* color : {"Red", "Yellow", "Blue", "Green"}) game[color] = {{"score", 0}, {"winMessageShown", false}};
        return game;
    }

    // A two-player match as the game creates it: Blue made it, Red was invited.
    static json newMatch(const TestUser& blue, const TestUser& red, const std::string& chatId) {
        // The seated users appear twice: as top-level ids, which seatedQuery() searches, and as
        // full seats under "players". Games are keyed by number as text; "1" is opened by Blue and
        // "2" by Red, and the tests rely on these keys.
        return {{"matchCreated", 1700000000},
                {"lastSaved", 1700000000},
                {"boardSize", 11},
                {"maxGuesses", 999999},
                {"maxDays", 5},
                {"matchOver", false},
                {"challengesSent", false},
                {"matchType", "turnBasedPlay"},
                {"matchCreatorUsername", blue.name},
                {"gameNumberInProgress", 1},
                {"previousMoveWasMadeInGameNo", 1},
                {"winners", json::array()},
                {"inGameChatObjectId", chatId},
                {"bluePlayerObjectId", blue.id},
                {"greenPlayerObjectId", ""},
                {"redPlayerObjectId", red.id},
                {"yellowPlayerObjectId", ""},
                {"players", {{"Blue", seat(blue, "Blue", true)}, {"Red", seat(red, "Red", false)}}},
                {"games", {{"1", newGame("Blue")}, {"2", newGame("Red")}}}};
    }

    // The players are given by user id, not by name. All four read flags start as true because
    // there is no message yet that somebody could have missed.
    std::string createChat(const TestUser& creator, const std::vector<std::string>& players) {
        const BackendReply reply = client->post("classes/InGameChat",
                                                {{"messages", json::array()},
                                                 {"players", players},
                                                 {"readByBlue", true},
                                                 {"readByGreen", true},
                                                 {"readByRed", true},
                                                 {"readByYellow", true}},
                                                creator.token);
        EXPECT_EQ(reply.status, 201) << reply.text;
        return reply.body.value("objectId", "");
    }

    // The chat has to come first, since the match stores its id. Both are created with Blue's
    // session, and both name Red as a participant.
    std::string createMatch(const TestUser& blue, const TestUser& red) {
        const std::string chatId = createChat(blue, {blue.id, red.id});
        const BackendReply reply = client->post("classes/Games", newMatch(blue, red, chatId), blue.token);
        EXPECT_EQ(reply.status, 201) << reply.text;
        return reply.body.value("objectId", "");
    }

    // An installation as the game registers it on a device where the user then logs in, made
    // the user's push address.
    std::string registerDevice(const TestUser& user, const std::string& token, const json& extra = json::object()) {
        // The steps depend on each other: the installation is created without a session, the login
        // from that same device yields the session that onDevice() needs, and the last request
        // points the user's record at the new installation.
        const std::string installationId = "0dev-" + uniqueName("i");
        // The device token doubles as the name of the inbox directory below pushDir(), so each
        // test passes a unique one to find just its own pushes.
        json body = {{"installationId", installationId}, {"deviceType", "ios"}, {"deviceToken", token}, {"channels", {""}}};
        body.update(extra);
        // The empty third argument means no session: at this point the request is identified by
        // the installation id alone.
        const BackendReply created = client->post("installations", body, {}, installationId);
        EXPECT_EQ(created.status, 201) << created.text;
        const std::string id = created.body.value("objectId", "");
        // This is a second session beside the one from signUp(). It is opened under the
        // installation id, which ties the login to this device.
        const BackendReply login =
            client->post("login", {{"username", user.name}, {"password", "secret-" + user.name}}, {}, installationId);
        EXPECT_EQ(login.status, 200) << login.text;
        // The key is the record's objectId, the value holds the device's own installationId and
        // its session. These two ids are different things and are easily confused.
        devices[id] = {installationId, login.body.value("sessionToken", "")};
        // The push id of a user is the objectId of an installation record, the same id that
        // sendPush() puts in its filter.
        const BackendReply linked = client->put("users/" + user.id, {{"deviceType", "ios"}, {"devicePushId", id}}, user.token);
        EXPECT_EQ(linked.status, 200) << linked.text;
        return id;
    }

    // Reads or changes an installation as its own device does.
    BackendReply onDevice(const char* method, const std::string& id, const json& body = nullptr) {
        // The id must come from registerDevice(). For an unknown one the map would insert an empty
        // pair, and the request would go out without a device or a session.
        const auto& [installationId, token] = devices[id];
        // A method other than "GET" is sent as an update; the body matters only there.
        if (std::string(method) == "GET") return client->get("installations/" + id, token, installationId);
        return client->put("installations/" + id, body, token, installationId);
    }

    // Despite its name, installationId takes the objectId of the installation, as returned by
    // registerDevice(). The filter asks for the channel and device type too, so a device that left
    // the channel no longer matches.
    BackendReply sendPush(const TestUser& sender, const std::string& installationId, const json& data) {
        return client->post("functions/sendPush",
                            {{"where", {{"channels", ""}, {"deviceType", "ios"}, {"objectId", installationId}}},
                             {"data", data}},
                            sender.token);
    }

    // There is no badge in here; a test that wants to set one adds it to the result. The match id
    // travels inside "custom", and the word count is text, not a number.
    static json payload(const std::string& alert, const std::string& matchId) {
        return {{"alert", alert},
                {"sound", "magic.wav"},
                {"custom", {{"matchObjectId", matchId}, {"alertTitle", ""}, {"numberOfWordsOnBoard", "0"}}}};
    }

    // Property and step are passed as JSON rather than as string and int, so that a test can send
    // values of the wrong type. The total games flag is set in each call, so an accepted one
    // raises two counters.
    BackendReply incrementStats(const TestUser& caller, const std::string& userId, const json& property,
                                const std::string& matchId, const json& incrementBy = 1) {
        return client->post("functions/incrementStats",
                            {{"objectId", userId},
                             {"propertyToIncrement", property},
                             {"incrementTotalGames", true},
                             {"incrementBy", incrementBy},
                             {"matchObjectId", matchId}},
                            caller.token);
    }

    // The tests open these files themselves, so the server must write to a directory that this
    // process can read.
    fs::path pushDir() const { return client->config().pushDir; }

    std::unique_ptr<BackendClient> client;
    // Filled by registerDevice() and read by onDevice().
    std::map<std::string, std::pair<std::string, std::string>> devices;  // id -> installation id, session
};

// The check is for the key itself: a private field that is present but empty or null fails as
// well.
void expectNoPrivateFields(const json& user) {
    for (const auto& field : privateUserFields) EXPECT_FALSE(user.contains(field)) << field << " in " << user.dump();
}

TEST_F(ServerContract, SignUpThenLoginWithTheRightPasswordOnly) {
    const TestUser alice = signUp("alice");
    EXPECT_FALSE(alice.id.empty());
    EXPECT_FALSE(alice.token.empty());

    const BackendReply right = client->post("login", {{"username", alice.name}, {"password", "secret-" + alice.name}});
    EXPECT_EQ(right.status, 200) << right.text;
    EXPECT_EQ(right.body.value("objectId", ""), alice.id);
    EXPECT_FALSE(right.body.value("sessionToken", "").empty());
    EXPECT_EQ(right.body.value("email", ""), alice.email) << "the owner sees the own e-mail";

    // A failed login is pinned down by both the HTTP status and the error code in the body, and it
    // must not hand out a session.
    const BackendReply wrong = client->post("login", {{"username", alice.name}, {"password", "not-the-password"}});
    EXPECT_EQ(wrong.status, 404);
    EXPECT_EQ(wrong.body.value("code", 0), 101);
    EXPECT_FALSE(wrong.body.contains("sessionToken"));
}

TEST_F(ServerContract, AccountsWithoutEmailShareThePlaceholderAddress) {
    const char* placeholder = std::getenv("WD_NO_EMAIL_PLACEHOLDER_ADDRESS");
    // An empty variable is treated like an unset one, since the test needs a real address to share
    // between two accounts.
    if (!placeholder || !*placeholder) GTEST_SKIP() << "WD_NO_EMAIL_PLACEHOLDER_ADDRESS is not set";
    const TestUser first = signUp("noemail", {{"email", placeholder}, {"emailArray", json::array()}});
    const TestUser second = signUp("noemail", {{"email", placeholder}, {"emailArray", json::array()}});
    ASSERT_FALSE(second.id.empty()) << "a second account without e-mail must be possible";
    // Even the owner gets no email field here, unlike an account with an address of its own, which
    // sees it after login. The placeholder must not come back as if it were the user's address.
    const BackendReply own = client->get("users/" + first.id, first.token);
    EXPECT_EQ(own.status, 200);
    EXPECT_FALSE(own.body.contains("email")) << own.text;
}

TEST_F(ServerContract, MatchIsCreatedFetchedQueriedSavedWholeAndDeleted) {
    const TestUser blue = signUp("blue");
    const TestUser red = signUp("red");
    const std::string matchId = createMatch(blue, red);
    ASSERT_FALSE(matchId.empty());

    // Red reads the match that Blue created, which shows that a seat is enough for access.
    const BackendReply fetched = client->get("classes/Games/" + matchId, red.token);
    ASSERT_EQ(fetched.status, 200) << fetched.text;
    EXPECT_EQ(fetched.body["players"]["Red"]["username"], red.name);
    EXPECT_EQ(fetched.body["games"]["2"]["tileInfo"], json::object());

    const BackendReply mine = client->query("classes/Games", seatedQuery(red.id), 1000, red.token);
    ASSERT_EQ(mine.status, 200) << mine.text;
    // Exactly one is expected because Red was signed up for this test and sits in no other match.
    ASSERT_EQ(mine.body["results"].size(), 1u);
    EXPECT_EQ(mine.body["results"][0]["objectId"], matchId);

    // A move: the whole record as fetched, less its time stamps, with the board changed.
    json record = withoutTimestamps(fetched.body);
    // The changes are made in the fetched record, so the fields the test does not touch, the
    // revision among them, go back as they came.
    record["games"]["1"]["currentPlayerColor"] = "Red";
    record["games"]["1"]["tileInfo"]["16"] = {{"rki", 3}, {"apl", true}, {"isz", true}, {"wdk", false},
                                              {"loc", "board"}, {"row", 5}, {"col", 6}};
    record["games"]["1"]["numberOfWordsOnBoard"] = 1;
    record["recentlyPlayedTileKeyArrayWithAnimationIndex"] = {{"16", 1}};
    record["pushMessage"] = blue.name + " played E and scored 1";
    record["challengesSent"] = true;
    // Blue saves and Red reads the result below, so the round trip also covers a change seen by
    // the other player.
    const BackendReply saved = client->put("classes/Games/" + matchId, record, blue.token);
    ASSERT_EQ(saved.status, 200) << saved.text;

    const BackendReply again = client->get("classes/Games/" + matchId, red.token);
    ASSERT_EQ(again.status, 200);
    json expected = record;
    json got = withoutTimestamps(again.body);
    // The default of -1 makes a missing revision fail too. Later writes in this test must name 1,
    // the revision reached here.
    EXPECT_EQ(got.value("revision", -1), 1) << "the save moved the revision on";
    EXPECT_TRUE(got.contains("turnStartedAt"));
    // These three are taken out of both sides because the server has a hand in them. What remains
    // must be equal in full, so a field that was dropped, added or altered by the save shows up.
    for (const char* kept : {"ACL", "revision", "turnStartedAt"}) {
        expected.erase(kept);
        got.erase(kept);
    }
    EXPECT_EQ(got, expected);

    // The last player to leave deletes it.
    EXPECT_EQ(client->remove("classes/Games/" + matchId, blue.token).status, 400) << "red still holds it";
    // Red gives up the seat, naming the current revision; the refused delete before it did not
    // move that on. This has to succeed, as otherwise the delete that follows would be refused
    // again.
    ASSERT_EQ(client->put("classes/Games/" + matchId, {{"revision", 1}, {"redPlayerObjectId", ""}}, red.token).status, 200);
    const BackendReply deleted = client->remove("classes/Games/" + matchId, blue.token);
    EXPECT_EQ(deleted.status, 200) << deleted.text;
    EXPECT_EQ(client->get("classes/Games/" + matchId, blue.token).status, 404);
}

TEST_F(ServerContract, StrangerCanNeitherReadNorChangeAMatch) {
    const TestUser blue = signUp("blue");
    const TestUser red = signUp("red");
    const TestUser stranger = signUp("stranger");
    const std::string matchId = createMatch(blue, red);

    // The answer is "not found" rather than "forbidden", the same as for a deleted match, so a
    // stranger cannot tell whether the id exists.
    EXPECT_EQ(client->get("classes/Games/" + matchId, stranger.token).status, 404);
    EXPECT_EQ(client->get("classes/Games/" + matchId).status, 404) << "nor anybody logged out";
    // A query differs from a fetch by id: it succeeds, and the match is simply missing from the
    // results.
    const BackendReply found = client->query("classes/Games", seatedQuery(blue.id), 1000, stranger.token);
    EXPECT_EQ(found.status, 200);
    EXPECT_TRUE(found.body["results"].empty()) << found.text;
    EXPECT_EQ(client->put("classes/Games/" + matchId, {{"pushMessage", "taken over"}}, stranger.token).status, 404);
    EXPECT_EQ(client->remove("classes/Games/" + matchId, stranger.token).status, 404);

    // Access follows the seats, whatever access rights a player sends along.
    const BackendReply opened = client->put("classes/Games/" + matchId,
                                            {{"revision", 0}, {"ACL", {{"*", {{"read", true}, {"write", true}}}}}}, red.token);
    // The request itself is accepted, since Red may write to the match. What counts is the next
    // check, that the wider rights had no effect on the stranger.
    EXPECT_EQ(opened.status, 200) << opened.text;
    EXPECT_EQ(client->get("classes/Games/" + matchId, stranger.token).status, 404);
    // newMatch() sets no pushMessage, so the default comes back unless the stranger's refused
    // write was stored after all.
    EXPECT_EQ(client->get("classes/Games/" + matchId, blue.token).body.value("pushMessage", ""), "");
}

TEST_F(ServerContract, ChatTakesMessagesAtomicallyAndOnlyFromItsPlayers) {
    const TestUser blue = signUp("blue");
    const TestUser red = signUp("red");
    const TestUser stranger = signUp("stranger");
    const std::string chatId = createChat(blue, {blue.id, red.id});

    // The "Add" operation has the server append to the list. A sender does not need to read the
    // chat first, and two players writing at once do not overwrite each other's message.
    const auto add = [&](const TestUser& sender, const std::string& text) {
        const json message = {{"unixTime", 1700000000}, {"sender", sender.name}, {"messageText", text}};
        return client->put("classes/InGameChat/" + chatId,
                           {{"messages", {{"__op", "Add"}, {"objects", {message}}}}}, sender.token);
    };
    EXPECT_EQ(add(red, "hello").status, 200);
    EXPECT_EQ(add(blue, "hi there").status, 200);
    EXPECT_EQ(add(stranger, "let me in").status, 404);

    const BackendReply chat = client->get("classes/InGameChat/" + chatId, blue.token);
    ASSERT_EQ(chat.status, 200) << chat.text;
    // The count of two proves that the stranger's message was refused and not stored. The order is
    // that of sending: Red's "hello" is at 0, Blue's reply at 1.
    ASSERT_EQ(chat.body["messages"].size(), 2u);
    EXPECT_EQ(chat.body["messages"][0]["messageText"], "hello");
    EXPECT_EQ(chat.body["messages"][1]["sender"], blue.name);
    EXPECT_EQ(client->get("classes/InGameChat/" + chatId, stranger.token).status, 404);

    // A chat found without players keeps its readers until the game writes them again.
    EXPECT_EQ(client->put("classes/InGameChat/" + chatId, {{"players", json::array()}}, red.token).status, 200);
    EXPECT_EQ(client->get("classes/InGameChat/" + chatId, blue.token).status, 200);
}

TEST_F(ServerContract, InstallationIsCreatedReadAndUpdatedById) {
    const std::string token = uniqueName("device");
    // Made on a device before anybody logs in there: only that device reads and changes it.
    const std::string device = "0dev-" + uniqueName("i");
    // No session is sent, only the installation id. The requests below repeat the same device id
    // and are accepted on that ground.
    const BackendReply created = client->post(
        "installations", {{"installationId", device}, {"deviceType", "ios"}, {"deviceToken", token}, {"channels", {""}}},
        {}, device);
    ASSERT_EQ(created.status, 201) << created.text;
    const std::string id = created.body.value("objectId", "");

    EXPECT_EQ(client->put("installations/" + id, {{"badge", 2}}, {}, device).status, 200);
    const BackendReply fetched = client->get("installations/" + id, {}, device);
    ASSERT_EQ(fetched.status, 200) << fetched.text;
    EXPECT_EQ(fetched.body.value("deviceToken", ""), token);
    EXPECT_EQ(fetched.body["channels"], json::array({""}));
    // The badge was not part of the creation, so the 2 can only come from the update.
    EXPECT_EQ(fetched.body.value("badge", 0), 2);
    // Just the refusal matters here, so any status but 200 will do.
    EXPECT_NE(client->get("installations").status, 200) << "listing installations needs the master key";
}

TEST_F(ServerContract, PushReachesTheRecipientsInboxAndRaisesTheBadge) {
    const TestUser blue = signUp("blue");
    const TestUser red = signUp("red");
    const std::string matchId = createMatch(blue, red);
    const std::string token = uniqueName("device");
    // The stored badge moves from 4 to 6 in this test: it starts at 4, is 5 after the push that
    // carries 5, and 6 after the one that carries none.
    const std::string installation = registerDevice(red, token, {{"badge", 4}});
    const fs::path inbox = pushDir() / token;

    const json first = payload(blue.name + " played CAT and scored 5", matchId);
    // Two versions are kept: the one with the badge is sent and compared with the inbox file,
    // while the one without is needed only for its alert text.
    json sent = first;
    sent["badge"] = 5;
    const BackendReply reply = sendPush(blue, installation, sent);
    ASSERT_EQ(reply.status, 200) << reply.text;
    EXPECT_EQ(reply.body["result"]["delivered"], 1);

    const auto files = inboxFiles(inbox);
    // This must hold before files[0] is read below. No waiting is done, so the file has to be
    // there by the time the reply arrives.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(readJson(files[0]), sent);
    EXPECT_EQ(onDevice("GET", installation).body.value("badge", 0), 5);

    // The log is one file for all devices, one JSON entry per line, so the whole of it is searched
    // for this installation and this alert. Lines that do not parse are passed over.
    bool logged = false;
    std::ifstream log(pushDir() / "push.log");
    for (std::string line; std::getline(log, line);) {
        const json entry = json::parse(line, nullptr, false);
        // The discarded check has to come first, because value() throws on anything that is not an
        // object. The log's "installationId" is compared with the objectId of the installation.
        if (!entry.is_discarded() && entry.value("installationId", "") == installation &&
            entry["data"]["alert"] == first["alert"]) logged = true;
    }
    EXPECT_TRUE(logged) << "push.log has no line for " << installation;

    // Without a badge of its own the push raises the stored one.
    EXPECT_EQ(sendPush(blue, installation, payload(blue.name + " says: hi", matchId)).status, 200);
    // Each push adds a file of its own, and the first one stays where it was.
    EXPECT_EQ(inboxFiles(inbox).size(), 2u);
    EXPECT_EQ(onDevice("GET", installation).body.value("badge", 0), 6);
}

TEST_F(ServerContract, StrangerCannotPushAndLeftDevicesGetNothing) {
    const TestUser blue = signUp("blue");
    const TestUser red = signUp("red");
    const TestUser stranger = signUp("stranger");
    const std::string matchId = createMatch(blue, red);
    const std::string token = uniqueName("device");
    const std::string installation = registerDevice(red, token);

    // The stranger names a real match and a real device. What is missing is a seat in that match,
    // and the refusal carries code 119.
    const BackendReply refused = sendPush(stranger, installation, payload("spam", matchId));
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body.value("code", 0), 119);
    EXPECT_EQ(client->post("functions/sendPush", {{"where", {{"objectId", installation}}}, {"data", payload("x", matchId)}}).status, 400)
        << "logged out";
    const BackendReply unaddressed = client->post("functions/sendPush", {{"where", {{"channels", ""}}}, {"data", payload("all", matchId)}}, blue.token);
    EXPECT_EQ(unaddressed.status, 400) << "a push names one installation";
    // Three pushes were refused by now, and none of them may have left a file.
    EXPECT_TRUE(inboxFiles(pushDir() / token).empty());

    // The account was deleted on that device: its installation left the empty channel.
    ASSERT_EQ(onDevice("PUT", installation, {{"channels", {"Account_Deleted"}}}).status, 200);
    const BackendReply none = sendPush(blue, installation, payload("are you there?", matchId));
    // A filter that matches no device is not an error for the sender: the call succeeds and
    // reports zero deliveries.
    EXPECT_EQ(none.status, 200) << none.text;
    EXPECT_EQ(none.body["result"]["delivered"], 0);
    EXPECT_TRUE(inboxFiles(pushDir() / token).empty());
}

TEST_F(ServerContract, StatsGrowByOneForPlayersWhoShareAMatch) {
    const TestUser blue = signUp("blue");
    const TestUser red = signUp("red");
    const TestUser stranger = signUp("stranger");
    const std::string matchId = createMatch(blue, red);
    // Red's last move ends the match with Red its winner.
    ASSERT_EQ(client->put("classes/Games/" + matchId, {{"revision", 0}, {"matchOver", true}, {"winners", {red.name}}},
                          red.token).status, 200);

    // Blue, the loser, reports the win for Red: a player may raise a counter of another one who
    // shares the match.
    const BackendReply counted = incrementStats(blue, red.id, "wins", matchId);
    ASSERT_EQ(counted.status, 200) << counted.text;
    // The record is read by a stranger on purpose, as the counters are visible to other users. One
    // call made both of them 1, because incrementStats() also asks for the total.
    const BackendReply record = client->get("users/" + red.id, stranger.token);
    EXPECT_EQ(record.body.value("wins", 0), 1);
    EXPECT_EQ(record.body.value("totalGames", 0), 1);

    // Both values are JSON so that a row can hold a text where a number belongs, such as "1"
    // instead of 1.
    struct Refusal {
        const char* what;
        json property;
        json incrementBy;
        int code;
    };
    // Each row departs from the accepted call in its step, its property or both. The total can
    // grow through the flag, but it cannot be named as the property to raise.
    for (const Refusal& r : std::vector<Refusal>{{"two at once", "wins", 2, 142},
                                                 {"a negative step", "losses", -1, 142},
                                                 {"a text step", "wins", "1", 142},
                                                 {"another counter", "totalGames", 1, 142},
                                                 {"any field", "isKickstarter", 1, 142}}) {
        const BackendReply reply = incrementStats(blue, red.id, r.property, matchId, r.incrementBy);
        EXPECT_EQ(reply.status, 400) << r.what;
        EXPECT_EQ(reply.body.value("code", 0), r.code) << r.what << ": " << reply.text;
    }
    // The code separates the reasons: 119 is for a caller who has no part in the match, 142 above
    // was for a request with unacceptable values.
    const BackendReply strangers = incrementStats(stranger, red.id, "losses", matchId);
    EXPECT_EQ(strangers.status, 400);
    EXPECT_EQ(strangers.body.value("code", 0), 119);
    EXPECT_EQ(client->post("functions/incrementStats", {{"objectId", red.id}, {"propertyToIncrement", "wins"},
                                                        {"incrementTotalGames", true}, {"incrementBy", 1},
                                                        {"matchObjectId", matchId}}).status, 400)
        << "logged out";
    // After all the refusals the count is still the 1 from the single accepted call.
    EXPECT_EQ(client->get("users/" + red.id, red.token).body.value("wins", 0), 1);

    // The counters are the server's: a player cannot write them, but may repair totalGames.
    EXPECT_EQ(client->put("users/" + red.id, {{"wins", 99}}, red.token).status, 400);
    // The value written is the one already stored, so this checks the permission and leaves the
    // record as it was.
    EXPECT_EQ(client->put("users/" + red.id, {{"totalGames", 1}}, red.token).status, 200);
}

TEST_F(ServerContract, PlayerWhoJustLeftStillReachesTheOthers) {
    const TestUser blue = signUp("blue");
    const TestUser red = signUp("red");
    const std::string matchId = createMatch(blue, red);
    const std::string token = uniqueName("device");
    const std::string installation = registerDevice(blue, token);

    // Red resigns: the seat's id is cleared, Blue is left as the winner and the record saved.
    ASSERT_EQ(client->put("classes/Games/" + matchId,
                          {{"revision", 0}, {"redPlayerObjectId", ""}, {"matchOver", true}, {"winners", {blue.name}}},
                          red.token).status, 200);
    // Reading ends at once with the seat, and yet the functions called below still accept Red for
    // this match.
    EXPECT_EQ(client->get("classes/Games/" + matchId, red.token).status, 404);

    // Red raises a counter for Blue and then one for Red's own record, so both directions are
    // covered after leaving.
    EXPECT_EQ(incrementStats(red, blue.id, "wins", matchId).status, 200);
    EXPECT_EQ(incrementStats(red, red.id, "resigns", matchId).status, 200);
    const BackendReply pushed = sendPush(red, installation, payload(red.name + " has sadly resigned from the match", matchId));
    EXPECT_EQ(pushed.status, 200) << pushed.text;
    EXPECT_EQ(inboxFiles(pushDir() / token).size(), 1u);
}

TEST_F(ServerContract, OtherUsersNeverSeeEmailOrSearchPrefixes) {
    const TestUser alice = signUp("alice");
    const TestUser viewer = signUp("viewer");

    // The owner's view comes first, to show that the fields are stored. Without it, their absence
    // for the viewer would prove nothing.
    const BackendReply own = client->get("users/" + alice.id, alice.token);
    EXPECT_EQ(own.body.value("email", ""), alice.email);
    EXPECT_TRUE(own.body.contains("usernameArray"));

    const BackendReply byId = client->get("users/" + alice.id, viewer.token);
    ASSERT_EQ(byId.status, 200) << byId.text;
    expectNoPrivateFields(byId.body);

    // The push-id refresh: the seats' users by username, with what the seats copy.
    const json names = {{"$or", json::array({{{"username", alice.name}}, {{"username", viewer.name}}})}};
    const BackendReply seats = client->query("users", names, 4, viewer.token);
    ASSERT_EQ(seats.status, 200) << seats.text;
    ASSERT_EQ(seats.body["results"].size(), 2u);
    for (const json& user : seats.body["results"]) {
        // The viewer's own record is among the two results and may show private fields to its
        // owner, so only Alice's is checked.
        if (user["objectId"] != alice.id) continue;
        expectNoPrivateFields(user);
        EXPECT_EQ(user.value("deviceType", ""), "ios");
        EXPECT_EQ(user.value("devicePushId", ""), "simulator");
        EXPECT_EQ(user.value("wantsChatMessages", false), true);
    }

    // The search may use the full address to find a user, but the record it returns must not show
    // that address.
    const BackendReply byAddress = client->query("users", finderQuery(alice.email), 5, viewer.token);
    ASSERT_EQ(byAddress.status, 200) << byAddress.text;
    ASSERT_EQ(byAddress.body["results"].size(), 1u);
    expectNoPrivateFields(byAddress.body["results"][0]);

    // The private fields cannot be asked about directly either.
    for (const json& where : {json{{"email", {{"$regex", "^s"}}}}, json{{"emailArray", {{"$exists", true}}}},
                              json{{"recentlyPlayed", viewer.id}}}) {
        const BackendReply refused = client->query("users", where, 5, viewer.token);
        EXPECT_EQ(refused.status, 400) << where.dump();
        EXPECT_EQ(refused.body.value("code", 0), 119) << where.dump();
    }
}

TEST_F(ServerContract, FinderSearchesByUsernamePrefixAndWholeAddress) {
    const TestUser sought = signUp("sought");
    const TestUser finder = signUp("finder");
    const auto found = [&](const std::string& text) {
        // At most five users come back, so the searched texts need the run's unique names; a
        // common text could push the sought user out of the results.
        const BackendReply reply = client->query("users", finderQuery(text), 5, finder.token);
        EXPECT_EQ(reply.status, 200) << reply.text;
        std::vector<std::string> ids;
        for (const json& user : reply.body["results"]) ids.push_back(user.value("objectId", ""));
        return ids;
    };
    const auto has = [&](const std::vector<std::string>& ids) {
        return std::find(ids.begin(), ids.end(), sought.id) != ids.end();
    };

    EXPECT_TRUE(has(found(sought.name))) << "the whole username";
    // Without its last character the name equals no username of this user, so the hit must come
    // from the stored prefixes.
    EXPECT_TRUE(has(found(sought.name.substr(0, sought.name.size() - 1)))) << "a username prefix";
    EXPECT_TRUE(has(found(sought.email))) << "the whole address";
    // Four characters less cut off ".com". signUp() did store this very prefix in emailArray, so a
    // plain match of the query would find the user; the server has to keep that branch from
    // answering.
    EXPECT_FALSE(has(found(sought.email.substr(0, sought.email.size() - 4)))) << "an address prefix reveals nothing";
    // Stored prefixes begin at two characters, so a single one can match nothing but a username of
    // exactly that character.
    EXPECT_FALSE(has(found(sought.name.substr(0, 1)))) << "one character finds only an exact name";
    EXPECT_TRUE(found("nobody-has-this-name-" + sought.id).empty());
}

TEST_F(ServerContract, RandomPlayersLeaveOutTheCallerAndPrivateFields) {
    const TestUser caller = signUp("random");
    // This second willing player guarantees that there is somebody to return, which the check for
    // a non-empty list depends on.
    signUp("random");
    // The shy user's id is not kept. The check that each returned player wants random opponents
    // covers this user and others like it.
    signUp("shy", {{"wantsRandomOpponents", false}});
    // The choice is random, so a single call could leave out the caller by luck; repeating it
    // makes a wrong inclusion more likely to show.
    for (int round = 0; round < 5; ++round) {
        const BackendReply reply = client->post("functions/getRandomPlayers", {{"", ""}}, caller.token);
        ASSERT_EQ(reply.status, 200) << reply.text;
        const json& players = reply.body["result"];
        ASSERT_TRUE(players.is_array());
        EXPECT_FALSE(players.empty());
        for (const json& user : players) {
            EXPECT_NE(user.value("objectId", ""), caller.id);
            EXPECT_FALSE(user.value("username", "").empty());
            EXPECT_EQ(user.value("wantsRandomOpponents", false), true);
            EXPECT_TRUE(user.contains("deviceType") && user.contains("devicePushId") && user.contains("wantsChatMessages"))
                << user.dump();
            expectNoPrivateFields(user);
        }
    }
    EXPECT_EQ(client->post("functions/getRandomPlayers", {{"", ""}}).status, 400) << "logged out";
}

TEST_F(ServerContract, PasswordResetWritesAMail) {
    // As with the push inbox, the mail is read straight from the directory the server writes to.
    const std::string mailDir = client->config().mailDir;
    if (mailDir.empty()) GTEST_SKIP() << "WD_MAIL_DIR is not set";
    const TestUser alice = signUp("reset");
    const BackendReply reply = client->post("requestPasswordReset", {{"email", alice.email}});
    ASSERT_EQ(reply.status, 200) << reply.text;
    bool mailed = false;
    // The directory may hold mail from earlier tests and runs. The unique address decides which
    // one counts, so the number of files does not matter.
    for (const auto& file : inboxFiles(mailDir)) {
        std::ifstream in(file);
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The line break belongs to the searched text, so an address that merely begins with this
        // one does not match. It also means that the header line must end in a bare newline.
        if (text.find("To: " + alice.email + "\n") != std::string::npos) mailed = true;
    }
    EXPECT_TRUE(mailed) << "no mail to " << alice.email << " in " << mailDir;
}

}  // namespace

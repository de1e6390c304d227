// The match manager's pushes, chat records, icon badge and connectivity over a scripted
// backend, with the local store on SQLite (the last sent push, the badge time stamp).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/AppState.h"
#include "core/DatabaseManager.h"
#include "support/MatchManagers.h"
#include "support/ScriptedTransport.h"

using Json = nlohmann::json;
using platform::Millis;
using wd::MatchPlayer;
using wd::MatchState;
using wd::testing::ScriptedTransport;

namespace {

// Builds a seat that accepts its challenge and wants chat messages, so a test only has to switch
// off the one property it is about.
MatchPlayer seat(const std::string& color, const std::string& username, const std::string& id,
                 const std::string& deviceType = "ios", const std::string& pushId = "") {
    // Colour, push id and device type are optional on the player. Tests that need one missing
    // reset it on the built match afterwards.
    MatchPlayer p;
    p.color = color;
    p.username = username;
    p.objectId = id;
    p.deviceType = deviceType;
    // An empty pushId gives an id made from the name, so ann gets "inst-ann". For that reason a
    // truly empty id can't be passed in here; a test has to assign it to the player directly.
    p.devicePushId = pushId.empty() ? "inst-" + username : pushId;
    p.wantsChatMessages = true;
    p.challengeAccepted = true;
    return p;
}

// An online match of the given seats, game 1 with Blue to move.
MatchState online(const std::vector<MatchPlayer>& seats, const std::string& id = "g1") {
    // Only the ids, the match type, game 1 and the seats are filled in. Everything else keeps its
    // default, and the badge test relies on the default colour to move.
    MatchState m;
    m.objectId = id;
    m.matchType = wd::turnBasedPlay;
    m.inGameChatObjectId = "chat1";
    m.games["1"] = wd::MatchGame{};
    for (const auto& s : seats) {
        // The colour is dereferenced unchecked, so each seat must have one. The player's id goes
        // both into the players map and into the match's own id field for that colour, because the
        // two have to agree.
        m.players[*s.color] = s;
        *m.playerObjectIdField(*s.color) = s.objectId;
    }
    return m;
}

// The transport is declared before m because m is built from it. Members are built in this order
// and destroyed in reverse, so the transport exists for as long as m does.
struct MessagesTest : ::testing::Test {
    ScriptedTransport transport;
    wdtest::MatchManagers m{transport};

    // The logged-in user has the same id and name as the Blue seat in the tests' matches. That
    // makes bob the sender of challenges and chat messages, the reader of chats and the user whose
    // turns the badge counts.
    void SetUp() override {
        m.user.loggedInUser.objectId = "b1";
        m.user.loggedInUser.username = "bob";
        m.parse.setSessionToken("r:bob");
    }

    // Picks the requests with this method and exactly this path, in the order they were sent. The
    // result holds copies, so it stays usable when a later answer makes the manager send more.
    std::vector<ScriptedTransport::Sent> sent(const std::string& method, const std::string& path) const {
        std::vector<ScriptedTransport::Sent> out;
        for (const auto& s : transport.sent) {
            const auto at = s.request.url.find("/parse/");
            // Skips the 7 characters of "/parse/". A URL without that part gives an empty rest and
            // so matches none of the paths used here.
            const std::string rest = at == std::string::npos ? "" : s.request.url.substr(at + 7);
            // The query is cut off before comparing: "users?where=x" counts as "users". Without a
            // question mark, find gives npos and substr keeps the whole rest.
            if (s.request.method == method && rest.substr(0, rest.find('?')) == path) out.push_back(s);
        }
        return out;
    }
    // The parsed bodies of the push calls so far, oldest first. A body that is not JSON throws and
    // so fails the test.
    std::vector<Json> pushes() const {
        std::vector<Json> out;
        for (const auto& s : sent("POST", "functions/sendPush")) out.push_back(Json::parse(s.request.body));
        return out;
    }
    // Reads the stored text from the database rather than from the manager. No such column in the
    // row gives nullopt, which keeps "nothing recorded" apart from a recorded empty text.
    std::optional<std::string> lastSentPush(const std::string& matchId) {
        auto row = m.app->databaseManager().metaDataForMatchWithObjectId(matchId);
        const auto it = row.find(wd::metaDataColumns::lastSentPushMessage);
        if (it == row.end()) return std::nullopt;
        return it->second;
    }
    // Shortens the manager's long call. By default the push belongs to g1, is recorded and has no
    // word count; the argument that is always nullopt leaves the alert title to its default, an
    // empty string.
    void push(const std::string& text, std::optional<std::string> type, std::optional<std::string> id,
              std::optional<std::string> match = "g1", bool record = true, std::optional<int> words = std::nullopt) {
        m.gameManager.sendPushMessageToDeviceWithDeviceTypeAndDeviceIdForMatchObjectID(text, type, id, match, std::nullopt,
                                                                                      record, words);
    }
};

TEST_F(MessagesTest, EveryDeviceTypeIsPushedThroughTheBackendFunctionAlone) {
    struct Case {
        std::optional<std::string> deviceType;
    };
    // The last case has no device type at all. The push must still go out, then addressed by the
    // installation id alone.
    for (const Case& c : std::vector<Case>{{"ios"}, {"android"}, {"winphone"}, {std::nullopt}}) {
        SCOPED_TRACE(c.deviceType.value_or("(none)"));
        // Emptied in each round, so that the count of one request below holds for this device type
        // and not for the sum of the rounds.
        transport.sent.clear();
        push("ann played HELLO", c.deviceType, "inst9", "g1", true, 3);
        ASSERT_EQ(transport.sent.size(), 1u) << "no installation read or write, no direct send";
        const auto& request = transport.sent[0].request;
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.url, "http://backend.test/parse/functions/sendPush");
        // The call runs under the user's own session. The two checks after it make sure that no
        // master key and no authorization header leave the device.
        EXPECT_EQ(ScriptedTransport::header(request, "X-Parse-Session-Token"), "r:bob");
        EXPECT_FALSE(ScriptedTransport::header(request, "X-Parse-Master-Key"));
        EXPECT_FALSE(ScriptedTransport::header(request, "Authorization"));
        Json where{{"channels", ""}, {"objectId", "inst9"}};
        // A missing type must leave the key out of the query altogether, not send it as null or as
        // an empty string.
        if (c.deviceType) where["deviceType"] = *c.deviceType;
        // The whole body is compared, so an extra key fails the test as much as a missing one. The
        // word count was given as 3 and travels as a number.
        const Json expected{{"where", where},
                            {"data",
                             {{"alert", "ann played HELLO"},
                              {"sound", "magic.wav"},
                              {"custom", {{"matchObjectId", "g1"}, {"alertTitle", ""}, {"numberOfWordsOnBoard", 3}}}}}};
        EXPECT_EQ(Json::parse(request.body), expected) << "no badge: the backend raises the recipient's own";
    }
    // No answer was scripted for these pushes, so the text is recorded on sending and not on the
    // backend's confirmation.
    EXPECT_EQ(lastSentPush("g1"), "ann played HELLO");
}

TEST_F(MessagesTest, APushWithoutAnAddressGoesNowhereAndTheDefaultsFillTheRest) {
    // An empty device type stops the push, unlike a missing one, which the test above lets
    // through. An empty id, a missing id and a missing match stop it too, and a stopped push must
    // not be recorded.
    push("x", std::string(""), "inst9");
    push("x", "ios", std::string(""));
    push("x", "ios", std::nullopt);
    push("x", "ios", "inst9", std::nullopt);
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_FALSE(lastSentPush("g1"));

    // A different match with recording off: the push is sent, but g2 gets no last message.
    push("resigned", "ios", "inst9", "g2", false);
    ASSERT_EQ(pushes().size(), 1u);
    // Without a word count the default is the string "0", while a given count is sent as a number.
    // The comparison would fail for the number 0.
    EXPECT_EQ(pushes()[0]["data"]["custom"]["numberOfWordsOnBoard"], "0");
    EXPECT_EQ(pushes()[0]["data"]["custom"]["alertTitle"], "");
    EXPECT_FALSE(lastSentPush("g2")) << "not recorded";
}

TEST_F(MessagesTest, TheChallengeTextJoinsOneTwoAndThreeNames) {
    const MatchState two = online({seat(wd::red, "ann", "a1"), seat(wd::blue, "bob", "b1")});
    const MatchState three = online({seat(wd::red, "ann", "a1"), seat(wd::blue, "bob", "b1"), seat(wd::green, "cat", "c1")});
    const MatchState four = online({seat(wd::red, "ann", "a1"), seat(wd::yellow, "dan", "d1"),
                                    seat(wd::blue, "bob", "b1"), seat(wd::green, "cat", "c1")});
    // The names follow the seat order Red, Yellow, Blue, Green with the excluded colour left out.
    // Commas separate them except before the last name, which gets "and": without Red, four seats
    // give "dan, bob and cat".
    EXPECT_EQ(m.gameManager.challengePlayerStringExcludingPlayerWithColor(two, wd::red), "bob");
    EXPECT_EQ(m.gameManager.challengePlayerStringExcludingPlayerWithColor(three, wd::red), "bob and cat");
    EXPECT_EQ(m.gameManager.challengePlayerStringExcludingPlayerWithColor(four, wd::red), "dan, bob and cat");
    EXPECT_EQ(m.gameManager.challengePlayerStringExcludingPlayerWithColor(four, wd::green), "ann, dan and bob");
}

TEST_F(MessagesTest, ChallengesGoFiveSecondsLaterToEveryInvitedPlayer) {
    MatchState match = online({seat(wd::red, "ann", "a1"), seat(wd::blue, "bob", "b1"), seat(wd::green, "cat", "c1")});
    m.gameManager.sendChallengePushMessagesForMatchState(match);
    // The save meanwhile refreshed a push id in the list's copy.
    match.players[wd::green].devicePushId = "inst-cat-new";
    // The delayed send must look the match up in this list when its time comes. If it used the
    // match it was handed, cat's push would go to the old "inst-cat".
    m.gameManager.listOfMatches["g1"] = match;
    // 4990 ms is just short of the five seconds and must send nothing; the 40 ms after it bring
    // the total to 5030 and let the timer fire.
    m.wait(Millis{4990});
    EXPECT_TRUE(transport.sent.empty());
    m.wait(Millis{40});
    const auto sentPushes = pushes();
    ASSERT_EQ(sentPushes.size(), 2u) << "not to the sender";
    // The number counts all seats, here 3, but the names leave out the player who receives the
    // push. Two names remain for each, hence the plural "Wendrakeers".
    const std::string text = "You have been challenged to play a 3 player Wendrake match with Wendrakeers ";
    EXPECT_EQ(sentPushes[0]["where"]["objectId"], "inst-cat-new");
    EXPECT_EQ(sentPushes[0]["data"]["alert"], text + "ann and bob");
    EXPECT_EQ(sentPushes[1]["where"]["objectId"], "inst-ann");
    EXPECT_EQ(sentPushes[1]["data"]["alert"], text + "bob and cat");
    for (const auto& p : sentPushes) {
        EXPECT_EQ(p["data"]["custom"]["alertTitle"], m.text("newChallengeTitle"));
        EXPECT_EQ(p["data"]["custom"]["numberOfWordsOnBoard"], "0");
    }
    // Each push overwrites the record, so the text of the last one sent, ann's, is what stays.
    EXPECT_EQ(lastSentPush("g1"), text + "bob and cat");
}

TEST_F(MessagesTest, ATwoPlayerChallengeHasNoPluralAndOnlyTheSendersName) {
    MatchState match = online({seat(wd::red, "ann", "a1"), seat(wd::blue, "bob", "b1")});
    // Bob is the sender, so his missing push id must not hold up the push to ann.
    match.players[wd::blue].devicePushId.reset();
    m.gameManager.sendChallengePushMessagesForMatchState(match);
    // This test puts nothing into listOfMatches, so the send also has to work from the match it
    // was given.
    m.wait(Millis{5033});
    ASSERT_EQ(pushes().size(), 1u);
    EXPECT_EQ(pushes()[0]["data"]["alert"], "You have been challenged to play a 2 player Wendrake match with Wendrakeer bob");
}

TEST_F(MessagesTest, ASeatWithoutPushIdsGetsNoChallenge) {
    MatchState match = online({seat(wd::red, "ann", "a1"), seat(wd::blue, "bob", "b1"), seat(wd::green, "cat", "c1")});
    // One seat has an empty push id and the other no device type; either is enough to skip a
    // challenge. The plain push call does accept a missing type, so this condition belongs to the
    // challenges.
    match.players[wd::red].devicePushId = "";
    match.players[wd::green].deviceType.reset();
    m.gameManager.sendChallengePushMessagesForMatchState(match);
    m.wait(Millis{5033});
    EXPECT_TRUE(pushes().empty());
}

// ---- chat

Json chatRecord(const Json& players, const Json& messages = Json::array()) {
    // All four flags start as true, so a false in a later save can only come from the manager. The
    // tests vary just the messages and the players list.
    return Json{{"objectId", "chat1"},   {"messages", messages}, {"players", players},
                {"readByBlue", true},    {"readByGreen", true},  {"readByRed", true},
                {"readByYellow", true},  {"createdAt", "2026-01-01T00:00:00.000Z"}};
}

TEST_F(MessagesTest, AChatMessageIsAppendedAtomicallyAndReachesOnlyTheOthersWhoWantIt) {
    // ann wants chat pushes and is listed; cat does not want them; dan is not listed.
    MatchState match = online({seat(wd::red, "ann", "a1"), seat(wd::yellow, "dan", "d1"), seat(wd::blue, "bob", "b1"),
                               seat(wd::green, "cat", "c1")});
    match.players[wd::green].wantsChatMessages = false;
    std::vector<wd::InGameChat> hooked;
    // The hook keeps a copy of each record, so the checks below see it as it was at the moment of
    // the call.
    m.gameManager.newMessageWasAddedToTheChatHistory = [&](const wd::InGameChat& c) { hooked.push_back(c); };

    // The percent signs would be replaced or read as missing arguments if the text were ever used
    // as a format. It has to arrive unchanged in the hook, the save, the push and the stored
    // record.
    m.gameManager.updateChatHistoryAndForwardLatestMessageToOtherPlayersForMatchState(match, "100%s sure %d");
    const auto queries = sent("GET", "users");
    ASSERT_EQ(queries.size(), 1u) << "the push ids are refreshed";
    const auto gets = sent("GET", "classes/InGameChat/chat1");
    ASSERT_EQ(gets.size(), 1u);
    // The refresh answers with ann's new installation.
    transport.answer(queries[0].id, 200, Json{{"results", {{{"username", "ann"}, {"deviceType", "android"},
                                                            {"devicePushId", "inst-ann-2"}}}}}.dump());
    const Json earlier{{"unixTime", 1}, {"sender", "ann"}, {"messageText", "hi"}};
    // The players list names a1, b1 and c1 but not d1, which is what keeps dan from getting a
    // push. This answer also sets off the save.
    transport.answer(gets[0].id, 200, chatRecord({"a1", "b1", "c1"}, Json::array({earlier})).dump());

    ASSERT_EQ(hooked.size(), 1u) << "the hook hears the record before it is saved";
    ASSERT_EQ(hooked[0].messages.size(), 2u);
    EXPECT_EQ(hooked[0].messages[1].sender, "bob");
    EXPECT_EQ(hooked[0].messages[1].messageText, "100%s sure %d");
    // The test never moves the clock, so the time stamp can be compared exactly here and in the
    // saved message.
    EXPECT_EQ(hooked[0].messages[1].unixTime, m.app->clock().unixTime());

    const auto puts = sent("PUT", "classes/InGameChat/chat1");
    ASSERT_EQ(puts.size(), 1u);
    const Json change = Json::parse(puts[0].request.body);
    // "Add" lets the backend append to its own list, so a message saved by someone else in the
    // meantime is not lost. The sender's flag is true and every other seat's false, including cat
    // and dan, who get no push: the flags follow the seats, not the wish for messages.
    const Json expected{
        {"messages",
         {{"__op", "Add"},
          {"objects", {{{"unixTime", m.app->clock().unixTime()}, {"sender", "bob"}, {"messageText", "100%s sure %d"}}}}}},
        {"readByBlue", true},
        {"readByGreen", false},
        {"readByRed", false},
        {"readByYellow", false}};
    EXPECT_EQ(change, expected) << "only the new message and the flags: never the whole fetched list";
    EXPECT_TRUE(pushes().empty()) << "pushes wait for the save";

    transport.answer(puts[0].id, 200, R"({"updatedAt":"2026-01-01T00:00:01.000Z"})");
    const auto sentPushes = pushes();
    // Of the four seats only ann is left: bob is the sender, cat wants no chat messages and dan is
    // not on the record's list.
    ASSERT_EQ(sentPushes.size(), 1u);
    // The push uses the id and type from the refresh, not the "inst-ann" and "ios" the match began
    // with.
    EXPECT_EQ(sentPushes[0]["where"]["objectId"], "inst-ann-2");
    EXPECT_EQ(sentPushes[0]["where"]["deviceType"], "android");
    EXPECT_EQ(sentPushes[0]["data"]["alert"], "bob says: 100%s sure %d") << "the text is never a format";
    EXPECT_EQ(sentPushes[0]["data"]["custom"]["alertTitle"], m.text("chatAlertTitle"));
    EXPECT_EQ(lastSentPush("g1"), "bob says: 100%s sure %d");
}

TEST_F(MessagesTest, AnUnseatedColourKeepsItsFlagAndAFailedSaveSendsNoPush) {
    MatchState match = online({seat(wd::red, "ann", "a1"), seat(wd::blue, "bob", "b1")});
    m.gameManager.updateChatHistoryAndForwardLatestMessageToOtherPlayersForMatchState(match, "hello");
    // The refresh of the push ids stays unanswered here, and the save goes out all the same: it
    // waits only for the chat record.
    transport.answer(sent("GET", "classes/InGameChat/chat1")[0].id, 200, chatRecord({"a1", "b1"}).dump());
    const auto puts = sent("PUT", "classes/InGameChat/chat1");
    ASSERT_EQ(puts.size(), 1u);
    const Json change = Json::parse(puts[0].request.body);
    // Green and Yellow have no player, so their flags must be absent from the change. Sending a
    // value, even the old one, would overwrite what the backend holds.
    EXPECT_FALSE(change.contains("readByGreen"));
    EXPECT_FALSE(change.contains("readByYellow"));
    transport.answer(puts[0].id, 400, R"({"code":101,"error":"Object not found."})");
    EXPECT_TRUE(pushes().empty());
    EXPECT_TRUE(m.modals.alerts.empty()) << "a failed chat save is not reported";
}

TEST_F(MessagesTest, AChatMessageIsCutTo400BytesOnACharacterBoundary) {
    // In the first text the two-byte é takes bytes 399 and 400, so a cut at 400 would split it and
    // only 399 bytes may stay. The second has 233 bytes and stays whole. The third has 27 bytes of
    // Japanese and 400 exclamation marks, so it is cut at exactly 400.
    const std::vector<std::string> texts = {std::string(399, 'a') + "é" + "tail", std::string(133, 'x') + std::string(100, 'y'),
                                            std::string("日本語のメッセージ") + std::string(400, '!')};
    for (const std::string& text : texts) {
        // The lookups below take the first matching request, which would be the previous text's if
        // the list were not emptied.
        transport.sent.clear();
        MatchState match = online({seat(wd::red, "ann", "a1"), seat(wd::blue, "bob", "b1")});
        m.gameManager.updateChatHistoryAndForwardLatestMessageToOtherPlayersForMatchState(match, text);
        transport.answer(sent("GET", "classes/InGameChat/chat1")[0].id, 200, chatRecord({"a1", "b1"}).dump());
        const Json change = Json::parse(sent("PUT", "classes/InGameChat/chat1")[0].request.body);
        const std::string kept = change["messages"]["objects"][0]["messageText"];
        EXPECT_LE(kept.size(), 400u);
        EXPECT_EQ(kept, text.substr(0, kept.size())) << "a leading part of the text";
        // A UTF-8 character has at most 4 bytes, so moving back to its start costs at most 3 and
        // at least 397 bytes remain.
        EXPECT_TRUE(text.size() <= 400 ? kept == text : kept.size() > 396) << "cut only as far as needed";
        if (text.size() > kept.size()) {
            // Bytes of the form 10xxxxxx continue a character. The first byte dropped must not be
            // one, or the cut went through the middle of a character. For the é it is 0xC3, a
            // leading byte.
            EXPECT_NE(static_cast<unsigned char>(text[kept.size()]) & 0xC0, 0x80);
        }
    }
}

TEST_F(MessagesTest, WithoutAConnectionChatOperationsAlertAndSendNothing) {
    // Reports the connection as lost before the three chat operations: reading, writing and
    // marking as read.
    m.connectivity.report(false);
    MatchState match = online({seat(wd::red, "ann", "a1"), seat(wd::blue, "bob", "b1")});
    bool answered = false;
    m.gameManager.getChatHistoryForMatchState(match, [&](const auto&) { answered = true; });
    m.gameManager.updateChatHistoryAndForwardLatestMessageToOtherPlayersForMatchState(match, "hi");
    wd::InGameChat chat;
    m.gameManager.markInGameChatAsReadForMatchState(chat, match);
    EXPECT_TRUE(transport.sent.empty());
    // The caller's function is not called at all, so offline it hears nothing, unlike after a
    // failed read, which does call it.
    EXPECT_FALSE(answered);
    ASSERT_EQ(m.modals.alerts.size(), 3u);
    for (const auto& a : m.modals.alerts) {
        EXPECT_EQ(a.title, "INTERNET CONNECTION");
        EXPECT_EQ(a.message, m.text("no internet"));
        EXPECT_EQ(a.positiveActionTitle, "OK");
        EXPECT_FALSE(a.negativeActionTitle);
    }
}

TEST_F(MessagesTest, ReadingAChatHandsOverTheRecordAndRepairsAnEmptyPlayersList) {
    MatchState match = online({seat(wd::red, "ann", "a1"), seat(wd::blue, "bob", "b1")});
    std::vector<std::optional<wd::InGameChat>> answers;
    m.gameManager.getChatHistoryForMatchState(match, [&](const auto& c) { answers.push_back(c); });
    // The record has a message but an empty players list. The caller gets its answer from this
    // first read, before the repair is done.
    transport.answerLast(200, chatRecord(Json::array(), {{{"unixTime", 5}, {"sender", "ann"}, {"messageText", "hi"}}}).dump());
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->messages.size(), 1u);
    EXPECT_EQ(answers[0]->messages[0].messageText, "hi");
    EXPECT_TRUE(answers[0]->isReadBy(wd::red));

    // The players list is rewritten from the seats: a read, then only the list.
    ASSERT_EQ(sent("GET", "classes/InGameChat/chat1").size(), 2u);
    // The second read still shows an empty list, so the seats' ids are written, Red before Blue.
    transport.answerLast(200, chatRecord(Json::array()).dump());
    const auto puts = sent("PUT", "classes/InGameChat/chat1");
    ASSERT_EQ(puts.size(), 1u);
    // The outer parentheses are needed: the preprocessor would take the commas inside the braces
    // as separators between macro arguments.
    EXPECT_EQ(Json::parse(puts[0].request.body), (Json{{"players", {"a1", "b1"}}}));

    m.gameManager.getChatHistoryForMatchState(match, [&](const auto& c) { answers.push_back(c); });
    transport.answerLast(404, R"({"code":101,"error":"Object not found."})");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1]) << "a failed read reaches the caller as false";

    transport.sent.clear();
    // Without a chat id there is nothing to request, and the caller's function is not called
    // either, so the count stays at 2.
    match.inGameChatObjectId.reset();
    m.gameManager.getChatHistoryForMatchState(match, [&](const auto& c) { answers.push_back(c); });
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ(answers.size(), 2u) << "no chat, no answer";
}

TEST_F(MessagesTest, MarkingReadWritesTheReadersFlagAlone) {
    MatchState match = online({seat(wd::red, "ann", "a1"), seat(wd::blue, "bob", "b1")});
    auto chat = wd::InGameChat::fromJson(chatRecord({"a1", "b1"}));
    // Only the local copy is set to unread. The reader's colour is not passed in; it follows from
    // bob's place in the match, Blue.
    chat->readBy[wd::blue] = false;
    m.gameManager.markInGameChatAsReadForMatchState(*chat, match);
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(transport.last().method, "PUT");
    EXPECT_TRUE(transport.last().url.ends_with("/classes/InGameChat/chat1"));
    // With one flag in the change, the others' flags on the backend stay as they are, even if this
    // copy is out of date.
    EXPECT_EQ(Json::parse(transport.last().body), (Json{{"readByBlue", true}}));
    // No answer was scripted, so the caller's record is marked as read at once and not when the
    // backend confirms.
    EXPECT_TRUE(chat->isReadBy(wd::blue));
}

// ---- badge

TEST_F(MessagesTest, TheBadgeCountsTheMatchesThatWaitForTheUserAtMostOnceInThreeSeconds) {
    m.user.loggedInUser.devicePushId = "instBob";
    // Puts a match into the manager's list after one change. Unchanged, it would count, since it
    // is Blue's turn and Blue is bob.
    auto add = [&](const std::string& id, auto change) {
        MatchState match = online({seat(wd::red, "ann", "a1"), seat(wd::blue, "bob", "b1")}, id);
        change(match);
        m.gameManager.listOfMatches[id] = match;
    };
    add("toMove", [](MatchState&) {});  // Blue (bob) to move
    add("theirTurn", [](MatchState& x) { x.games["1"].currentPlayerColor = wd::red; });
    // Red is to move here and in "gameOver", so these two count for another reason: an unaccepted
    // challenge and a finished game both wait for bob.
    add("notAccepted", [](MatchState& x) {
        x.games["1"].currentPlayerColor = wd::red;
        x.players[wd::blue].challengeAccepted = false;
    });
    add("gameOver", [](MatchState& x) {
        x.games["1"].currentPlayerColor = wd::red;
        x.games["1"].gameOver = true;
    });
    // This match and the three after it leave the turn with Blue, so it is the change alone that
    // must keep them out of the count.
    add("matchOver", [](MatchState& x) { x.matchOver = true; });
    add("passAndPlay", [](MatchState& x) { x.matchType = wd::passAndPlay; });
    add("notSeated", [](MatchState& x) { x.players.erase(wd::blue); });
    add("noGame", [](MatchState& x) { x.games.clear(); });

    m.gameManager.updateIconBadge();
    // The three are toMove, notAccepted and gameOver.
    EXPECT_EQ(m.app->appState().iconBadge, 3);
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(transport.last().method, "PUT");
    EXPECT_TRUE(transport.last().url.ends_with("/installations/instBob")) << "the device's own installation";
    EXPECT_EQ(Json::parse(transport.last().body), (Json{{"badge", 3}}));

    // Two waiting matches are left, but the badge may only show that once the time limit is over.
    m.gameManager.listOfMatches.erase("toMove");
    m.wait(Millis{2900});
    m.gameManager.updateIconBadge();
    EXPECT_EQ(m.app->appState().iconBadge, 3) << "counting again within 3 s changes nothing";
    EXPECT_EQ(transport.sent.size(), 1u);

    // 2900 and 200 ms make 3100 since the first count. The refused call in between must not have
    // restarted the limit, or only 200 ms would have passed and the badge would stay at 3.
    m.wait(Millis{200});
    m.gameManager.updateIconBadge();
    EXPECT_EQ(m.app->appState().iconBadge, 2);
    EXPECT_EQ(transport.sent.size(), 2u);

    // The push id is the last part of the request's address, as in /installations/instBob above,
    // so without it there is no record to write to.
    m.user.loggedInUser.devicePushId.reset();
    m.wait(Millis{3000});
    m.gameManager.updateIconBadge();
    EXPECT_EQ(transport.sent.size(), 2u) << "no installation, nothing written";
}

// ---- connectivity

TEST_F(MessagesTest, TheReachabilityReportAnswersWhetherTheDeviceIsOnline) {
    EXPECT_TRUE(m.gameManager.internetIsAvailable()) << "true until the platform reports";
    // The report alone changes the answer. The count of tests at the end shows that none of the
    // three questions tried a connection.
    m.connectivity.report(false);
    EXPECT_FALSE(m.gameManager.internetIsAvailable());
    m.connectivity.report(true);
    EXPECT_TRUE(m.gameManager.internetIsAvailable());
    EXPECT_EQ(m.connectivity.tests, 0) << "no connection test on this platform";
}

TEST(GameManagerConnectivity, OnAndroidEveryQuestionIsATcpTest) {
    ScriptedTransport transport;
    // The last argument makes this the Android setup, in which the manager registers no listener
    // for reports.
    wdtest::MatchManagers android{transport, {"http://backend.test/parse", "a", "k", Millis{1000}}, true};
    EXPECT_TRUE(android.connectivity.listeners.empty());
    // Only the fake's state is set, with no report sent. The manager can notice the change only by
    // testing again, so two questions make two tests.
    android.connectivity.online = false;
    EXPECT_FALSE(android.gameManager.internetIsAvailable());
    android.connectivity.online = true;
    EXPECT_TRUE(android.gameManager.internetIsAvailable());
    EXPECT_EQ(android.connectivity.tests, 2);
}

TEST_F(MessagesTest, WhereNoReportExistsTheFlagStaysTrue) {
    EXPECT_EQ(m.connectivity.listeners.size(), 1u) << "the match manager listens where it can";
    wdtest::FakeConnectivity silent;
    // Must be set before the manager is built, because that is when it decides whether to listen.
    silent.reports = false;
    // A second manager on the same services as the fixture's, with only the connectivity
    // exchanged. The silent one is declared first and so outlives the manager that uses it.
    wd::GameManager manager(wd::GameManager::Services{
        .parse = m.parse,
        .database = m.app->databaseManager(),
        .defaults = m.app->defaults(),
        .strings = m.app->localizedStrings(),
        .clock = m.app->clock(),
        .timers = m.app->timers(),
        .events = m.app->eventBus(),
        .appState = m.app->appState(),
        .user = m.user,
        .alerts = m.modals,
        .connectivity = silent,
        .busyOverlay = m.modals,
        .helperMethods = m.app->helperMethods(),
        .activityIndicator = m.app->activityIndicator(),
    });
    EXPECT_TRUE(silent.listeners.empty());
    // With no listener and no test, the answer can only be the flag's starting value.
    EXPECT_TRUE(manager.internetIsAvailable());
    EXPECT_EQ(silent.tests, 0);
}

}  // namespace

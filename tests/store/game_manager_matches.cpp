// The match manager's list, fetches, saves, next game, leaving and expiry over a scripted
// backend and the manual clock, with the local store on SQLite (the metadata rows).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/AppState.h"
#include "core/DatabaseManager.h"
#include "platform/ActivityIndicator.h"
#include "platform/EventBus.h"
#include "platform/SceneManager.h"
#include "support/MatchManagers.h"
#include "support/ScriptedTransport.h"

using Json = nlohmann::json;
using platform::Millis;
using wd::MatchGame;
using wd::MatchPlayer;
using wd::MatchState;
using wd::MoveKind;
using wd::testing::ScriptedTransport;

namespace {

// Seconds in a day. lastSaved and the clock's unixTime() count whole seconds, while m.wait takes
// milliseconds, so deadlines are written with this and delays with Millis.
constexpr std::int64_t kDay = 86400;

// Makes a seated player whose push address is "inst-" plus the username. Push assertions compare
// that address, while request paths and stats use the object id, so the two must stay distinct.
// Pass-and-play seats are given an empty id.
MatchPlayer seat(const std::string& color, const std::string& username, const std::string& id, int gameNo = 1,
                 bool accepted = true) {
    MatchPlayer p;
    p.color = color;
    p.username = username;
    p.objectId = id;
    p.deviceType = "ios";
    p.devicePushId = "inst-" + username;
    p.wantsChatMessages = true;
    p.challengeAccepted = accepted;
    p.gameNumberInProgress = gameNo;
    return p;
}

// An online match of the given seats, one game per seat started in the order given.
MatchState online(const std::vector<MatchPlayer>& seats, const std::string& id = "g1") {
    MatchState m;
    m.objectId = id;
    m.matchType = wd::turnBasedPlay;
    m.inGameChatObjectId = "chat1";
    m.lastSaved = 1'700'000'000;
    // A save that lands raises the revision by one, so tests starting from this record expect 6
    // after one save and 7 after two.
    m.revision = 5;
    // An empty id marks a seat nobody holds. All four fields are set first so that a colour
    // missing from the seats reads as empty rather than unset; the loop then fills the seated
    // ones.
    m.bluePlayerObjectId = m.greenPlayerObjectId = m.redPlayerObjectId = m.yellowPlayerObjectId = "";
    int n = 0;
    for (const auto& s : seats) {
        m.players[*s.color] = s;
        *m.playerObjectIdField(*s.color) = s.objectId;
        // Each seat starts one game, keyed "1", "2" and so on in seat order. Blue then Red gives
        // game 1 started by Blue and game 2 started by Red, so the number of games equals the
        // number of seats.
        MatchGame g;
        g.firstTurnPlayer = g.currentPlayerColor = *s.color;
        m.games[std::to_string(++n)] = g;
    }
    return m;
}

// Every test runs the same cycle: call the manager, move the manual clock with m.wait to let its
// delays run out, look at the requests the transport recorded, then answer one by hand. Nothing is
// answered by itself, so a test can check the state while a save is still on its way.
struct Matches : ::testing::Test {
    // Declared before the managers, which are built on a reference to it, so it is constructed
    // first and destroyed last.
    ScriptedTransport transport;
    wdtest::MatchManagers m{transport};
    // How often each event was heard, by name. Reading with [] adds a zero entry, so a test that
    // expects the map to be empty must check that before it looks up a name.
    std::map<std::string, int> events;

    // Signs in as bob with id b1, the Blue player of most matches here. The manager decides which
    // seat is the user's, and which user record to write, from these values.
    void SetUp() override {
        m.user.loggedInUser.objectId = "b1";
        m.user.loggedInUser.username = "bob";
        m.parse.setSessionToken("r:bob");
        // The application's own start-up fetch shares this store; each test starts undebounced.
        m.app->databaseManager().userDefaultsRemoveValueWithKey(wd::userDefaultKeys::allMatchesFetchedTimeStamp);
        for (const char* name : {wd::GameManager::matchListsWereUpdated, wd::GameManager::updateServerFailed,
                                 wd::GameManager::loadNewMatchFromPlayNowButton})
            m.app->eventBus().addEventListener(name, [this](const platform::Event& e) {
                ++events[e.name];
                // Only events that carry a match under "matchState" change this, so it holds the
                // last match a screen was handed, not the last event heard.
                if (const auto* match = e.get<MatchState>("matchState")) shown = *match;
            });
    }

    // Cuts a URL down to the path after "/parse/", which is 7 characters long, and drops the
    // query. A URL ending in /parse/classes/Games?limit=1000 gives classes/Games; one without
    // "/parse/" gives an empty path and matches no request a test asks for.
    static std::string pathOf(const platform::HttpRequest& request) {
        const auto at = request.url.find("/parse/");
        const std::string rest = at == std::string::npos ? "" : request.url.substr(at + 7);
        return rest.substr(0, rest.find('?'));
    }
    // The path must match exactly, so "classes/Games" finds the list fetch and the creation but
    // not the requests for "classes/Games/g1". The result is a copy and stays valid while later
    // requests are recorded.
    std::vector<ScriptedTransport::Sent> sent(const std::string& method, const std::string& path) const {
        std::vector<ScriptedTransport::Sent> out;
        for (const auto& s : transport.sent)
            if (s.request.method == method && pathOf(s.request) == path) out.push_back(s);
        return out;
    }
    // Answers the last request of that kind.
    void answer(const std::string& method, const std::string& path, int status, const Json& body) {
        // Taking the last one matters when a test repeats a request: the second fetch of g1 is
        // answered, not the first. The assertion below leaves only this helper, so the calling
        // test carries on after it fails.
        const auto all = sent(method, path);
        ASSERT_FALSE(all.empty()) << "no " << method << " " << path;
        EXPECT_TRUE(transport.answer(all.back().id, status, body.dump())) << method << " " << path << " answered";
    }
    // The reply carries no revision. The step from 5 to 6 that tests check after a save is
    // therefore counted by the manager itself, not read from the backend.
    void answerSave(const std::string& id = "g1") {
        answer("PUT", "classes/Games/" + id, 200, Json{{"updatedAt", "2026-01-01T00:00:00.000Z"}});
    }
    // Code 4090 is what sets this refusal apart from the others, which also come with status 400
    // but carry codes such as 101 or 119. The manager treats it differently: it fetches the stored
    // match and shows that.
    void refuseAsStale(const std::string& id = "g1") {
        answer("PUT", "classes/Games/" + id, 400, Json{{"code", 4090}, {"error", "This match was changed by another player."}});
    }
    // Takes the last element without a check, so a save of that match must already have been sent.
    // Where that is in doubt, the tests assert the number of saves first.
    Json lastPut(const std::string& id = "g1") const { return Json::parse(sent("PUT", "classes/Games/" + id).back().request.body); }
    // The push bodies in the order they were sent, which some tests rely on when they compare
    // targets as a list.
    std::vector<Json> pushes() const {
        std::vector<Json> out;
        for (const auto& s : sent("POST", "functions/sendPush")) out.push_back(Json::parse(s.request.body));
        return out;
    }
    std::vector<Json> stats() const {
        std::vector<Json> out;
        for (const auto& s : sent("POST", "functions/incrementStats")) out.push_back(Json::parse(s.request.body));
        return out;
    }
    // These are device push addresses such as "inst-ann", not user ids, and a player pushed twice
    // is listed twice.
    std::vector<std::string> pushTargets() const {
        std::vector<std::string> out;
        for (const auto& p : pushes()) out.push_back(p["where"]["objectId"]);
        return out;
    }
    // The device's metadata for a match, with text in every column. The map is empty when the
    // store has no row for that id.
    wd::MatchMetaData row(const std::string& id = "g1") { return m.app->databaseManager().metaDataForMatchWithObjectId(id); }
    void setRow(const wd::MatchMetaData& meta, const std::string& id = "g1") {
        m.app->databaseManager().updateMetaDataForMatchWithObjectId(meta, id);
    }
    std::int64_t now() { return m.app->clock().unixTime(); }

    std::optional<MatchState> shown;
};

// ---- time to move

TEST_F(Matches, TheTimeLeftIsCountedInWholeUnits) {
    struct Case {
        int maxDays;
        std::int64_t leftSeconds;
        std::string text;
    };
    // A zero unit is left out, so 3 hours gives "3h left", and minutes are dropped once a day is
    // shown. A nearly full last day counts as a whole one: 23 h 30 m becomes "1d left", while 22 h
    // 59 m is still spelled out. Half a minute reads "0m left"; only zero or less is "time's up".
    const std::vector<Case> cases{
        {5, 5 * kDay - 600, "5d left"},         // 4 d 23 h 50 m count as 5 days
        {1, 22 * 3600 + 59 * 60, "22h 59m left"},
        {1, 23 * 3600 + 30 * 60, "1d left"},
        {1, 3 * 3600, "3h left"},
        {1, 90, "1m left"},
        {1, 30, "0m left"},
        {2, kDay + 5 * 3600 + 30 * 60, "1d 5h left"},
        {2, 2 * kDay, "2d left"},
        {1, 0, "time's up"},
        {1, -4000, "time's up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MatchState match = online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")});
        match.maxDays = c.maxDays;
        // Works back from the wanted remainder, since the deadline is lastSaved plus maxDays days.
        // With one day allowed and 90 seconds left, lastSaved is 86400 - 90 = 86310 seconds ago.
        match.lastSaved = now() - (c.maxDays * kDay - c.leftSeconds);
        EXPECT_EQ(m.gameManager.timeLeftToMoveForMatchState(match), c.text);
        // The seconds stop at zero: a match 4000 seconds past its deadline reports 0, not a
        // negative number.
        EXPECT_EQ(m.gameManager.numberOfSecondsLeftToMoveForMatchState(match), std::max<std::int64_t>(c.leftSeconds, 0));
    }
    // A save stamped an hour ahead of the device's clock would leave 432000 + 3600 seconds if
    // taken as it is. The time left is capped at the full allowance, here the five days a match
    // has when maxDays is not set.
    MatchState ahead = online({seat(wd::blue, "bob", "b1")});
    ahead.lastSaved = now() + 3600;
    EXPECT_EQ(m.gameManager.numberOfSecondsLeftToMoveForMatchState(ahead), 5 * kDay) << "saved just now";
}

// ---- reconciliation

TEST_F(Matches, TheDevicesRowDecidesTheFlagsAndItsGameNumberOnlyGrows) {
    struct Case {
        std::string name;
        wd::MatchMetaData row;  // before
        bool matchRacksSaved, matchAccepted;
        int matchGame;
        bool racksSaved, accepted;  // the match after
        std::string rowRacks, rowAccepted, rowGame;
    };
    // The row's text outranks the match for both flags, except that empty text cannot undo an
    // acceptance. The stored game number is the larger of the two: row 3 with match 2 stays 3, row
    // 1 with match 2 becomes 2. An empty racksSaved is read as false but stays empty in the row.
    const std::vector<Case> cases{
        {"no row", {}, true, false, 2, true, false, "true", "false", "2"},
        {"row says true", {{"racksSaved", "true"}, {"challengeAccepted", "true"}}, false, false, 1, true, true, "true",
         "true", "1"},
        {"empty text counts as false", {{"racksSaved", ""}, {"challengeAccepted", ""}}, true, false, 1, false, false, "",
         "", "1"},
        // ...but never takes back a challenge the record says is accepted (the creator's own
        // match must not show as a challenge to them); the row learns it.
        {"empty text against an accepted record", {{"racksSaved", ""}, {"challengeAccepted", ""}}, true, true, 1, false,
         true, "", "true", "1"},
        // A row the store made holds empty text in the columns it was not given.
        {"row ahead keeps its number", {{"currentGameNo", "3"}}, true, true, 2, false, true, "", "true", "3"},
        {"row false beats an accepted record", {{"challengeAccepted", "false"}}, true, true, 1, false, false, "", "false",
         "1"},
        {"match ahead moves the row", {{"currentGameNo", "1"}, {"racksSaved", "true"}}, false, true, 2, true, true,
         "true", "true", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's position in the table gives each case its own row, so no case sees what an
        // earlier one stored. The subtraction needs c to be a reference into the vector; with a
        // copy it would be meaningless.
        const std::string id = "r" + std::to_string(&c - cases.data());
        // An empty table entry means that no row exists yet. The sync must then create one from
        // the match's own values.
        if (!c.row.empty()) setRow(c.row, id);
        // Three seats make games 1 to 3, so setting racksSaved below changes a game the match
        // really has instead of adding one through [].
        MatchState match = online({seat(wd::blue, "bob", "b1", c.matchGame, c.matchAccepted), seat(wd::red, "ann", "a1"),
                                   seat(wd::green, "cat", "c1")},
                                  id);
        match.games[std::to_string(c.matchGame)].racksSaved = c.matchRacksSaved;
        m.gameManager.syncMatchMetaDataWithMatchState(match);
        EXPECT_EQ(match.games[std::to_string(c.matchGame)].racksSaved, c.racksSaved);
        EXPECT_EQ(match.players[wd::blue].challengeAccepted, c.accepted);
        EXPECT_EQ(match.players[wd::blue].gameNumberInProgress, c.matchGame) << "the row's number is not copied in";
        const auto stored = row(id);
        EXPECT_EQ(stored.at("racksSaved"), c.rowRacks);
        EXPECT_EQ(stored.at("challengeAccepted"), c.rowAccepted);
        EXPECT_EQ(stored.at("currentGameNo"), c.rowGame);
    }
}

// ---- removing a leaver's game

TEST_F(Matches, ALeaversGameGoesOnlyWhenNobodyStayingHasReachedIt) {
    struct Case {
        std::string name;
        std::vector<std::string> colors;  // seat order = the order the games start in
        int userGame;                     // bob (Blue, always the first seat) is in this game
        int othersGame;                   // every other staying seat is in this one
        std::string leaver;
        std::vector<std::string> firstPlayers;  // of the games left
    };
    using V = std::vector<std::string>;
    // The leaver's game is the one they start. It goes only if its number is above the game of
    // everyone who stays: with both others in game 2, Red's game 3 is dropped, but once one of
    // them is in game 3 it is kept. A game being played is therefore never pulled from under a
    // player, even when its starter leaves.
    const std::vector<Case> cases{
        {"four players in game 1, the starter of game 3 leaves", {"Blue", "Green", "Red", "Yellow"}, 1, 1, "Red",
         V{"Blue", "Green", "Yellow"}},
        {"three players in game 2, the starter of game 3 leaves", {"Blue", "Green", "Red"}, 2, 2, "Red",
         V{"Blue", "Green"}},
        {"three players, game 3 reached by a staying player", {"Blue", "Green", "Red"}, 2, 3, "Red",
         V{"Blue", "Green", "Red"}},
        {"two players, the starter of game 2 leaves during it", {"Blue", "Red"}, 2, 2, "Red", V{"Blue", "Red"}},
        {"two players in game 1, the starter of game 2 leaves", {"Blue", "Red"}, 1, 1, "Red", V{"Blue"}},
        {"two players, the starter of game 1 leaves", {"Red", "Blue"}, 1, 1, "Red", V{"Red", "Blue"}},
        {"three players in the last game, the starter of game 1 leaves", {"Green", "Blue", "Red"}, 3, 3, "Green",
         V{"Green", "Blue", "Red"}},
        {"three players in game 1, the starter of game 2 leaves", {"Blue", "Green", "Red"}, 1, 1, "Green",
         V{"Blue", "Red"}},
    };
    const std::map<std::string, std::pair<std::string, std::string>> people{
        {"Blue", {"bob", "b1"}}, {"Green", {"gil", "g9"}}, {"Red", {"ann", "a1"}}, {"Yellow", {"yan", "y1"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MatchPlayer> seats;
        for (const auto& color : c.colors) {
            const auto& [name, id] = people.at(color);
            // The leaver also gets othersGame, but the outcome depends on the players who stay. In
            // the case where game 3 is reached, it is Green's number that keeps the game.
            seats.push_back(seat(color, name, id, color == "Blue" ? c.userGame : c.othersGame));
        }
        MatchState match = online(seats);
        // The leaver is always to move in the user's game.
        match.games[std::to_string(c.userGame)].currentPlayerColor = c.leaver;
        m.gameManager.removeAGameFromMatchStateWithResigningPlayer(match, c.leaver);
        V firsts;
        // The map is walked in key order, so the list shows who starts the remaining games from
        // the lowest number up.
        for (const auto& [key, game] : match.games) firsts.push_back(game.firstTurnPlayer);
        EXPECT_EQ(firsts, c.firstPlayers);
        // game() gives a null pointer for a number the match does not have, so the turn is checked
        // only where the user's game is still there.
        if (const MatchGame* g = match.game(c.userGame)) {
            EXPECT_NE(g->currentPlayerColor, c.leaver) << "the leaver's turn passed on";
        }
    }
}

// The count goes by the four seat id fields and not by the players map: bob and cat are still in
// the map when their ids are emptied, yet the count drops from 3 to 1. The remaining player is
// reported as id and username, and only when exactly one is left; with three there is none.
TEST_F(Matches, PlayersLeftAndTheOnlyOneRemaining) {
    MatchState match = online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1"), seat(wd::green, "cat", "c1")});
    EXPECT_EQ(m.gameManager.numberOfPlayersLeftInTheMatch(match), 3);
    EXPECT_FALSE(m.gameManager.remainingPlayerInMatch(match));
    match.bluePlayerObjectId = "";
    match.greenPlayerObjectId = "";
    EXPECT_EQ(m.gameManager.numberOfPlayersLeftInTheMatch(match), 1);
    EXPECT_EQ(m.gameManager.remainingPlayerInMatch(match), (std::pair<std::string, std::string>{"a1", "ann"}));
}

// ---- saves

wd::TilesForSave someTiles() {
    // One tile for each case a save must tell apart: on the rack, on the board and moved since the
    // last save, on the board unmoved, and in the bag.
    wd::TilesForSave tiles;
    auto tile = [](std::string loc, std::optional<int> rack, bool played, bool zone, bool moved, std::optional<int> row,
                   std::optional<int> col) {
        // The values are assigned in the order the fields are declared in TileSaveFields, so
        // reordering that struct would silently mix up the three flags. The tiles are shared
        // pointers, which lets a test see what a save changed on the caller's own tiles.
        auto t = std::make_shared<wd::TileSaveFields>();
        *t = {std::move(loc), rack, played, zone, moved, row, col};
        return t;
    };
    tiles[3] = tile("rack", 2, false, false, false, std::nullopt, std::nullopt);
    tiles[60] = tile("board", 1, true, false, true, 7, 8);
    tiles[120] = tile("board", 4, true, true, false, 6, 6);
    tiles[200] = tile("bag", std::nullopt, false, false, false, std::nullopt, std::nullopt);
    return tiles;
}

// Follows one move save from the call to the landed answer: the delay, the body that is sent, the
// local copies updated before the answer, and the revision raised after it.
TEST_F(Matches, AMoveSaveWritesTheTilesAndTheWholeRecordWithItsRevision) {
    auto match = std::make_shared<MatchState>(online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")}));
    match->games["1"].tileInfo["77"] = wd::TileInfoEntry{};  // from an earlier move: rebuilt, not kept
    match->extra["turnStartedAt"] = Json{{"__type", "Date"}, {"iso", "2026-01-01T00:00:00.000Z"}};
    const wd::TilesForSave tiles = someTiles();
    std::vector<bool> results;
    m.gameManager.updateMatchWithAllLetterTilesForMatchState(tiles, match, false,
                                                             [&](bool saved) { results.push_back(saved); });
    // 590 and then 20 more milliseconds put the clock just before and just after the 600 ms delay,
    // so a change of the delay in either direction shows.
    m.wait(Millis{590});
    EXPECT_TRUE(sent("PUT", "classes/Games/g1").empty()) << "the save waits 600 ms";
    m.wait(Millis{20});
    ASSERT_EQ(sent("PUT", "classes/Games/g1").size(), 1u);
    const Json body = lastPut();
    EXPECT_EQ(body["revision"], 5) << "the revision of the copy it was made from";
    EXPECT_FALSE(body.contains("turnStartedAt")) << "the server's stamp is never written back";
    const Json info = body["games"]["1"]["tileInfo"];
    EXPECT_EQ(info.size(), 3u) << "the bag tile gets no entry, the old entry is gone";
    EXPECT_EQ(info["60"], (Json{{"rki", 1}, {"apl", true}, {"isz", false}, {"wdk", true}, {"loc", "board"}, {"row", 7},
                                {"col", 8}}));
    EXPECT_EQ(info["3"]["loc"], "rack");
    // The flag went out as "wdk" true for tile 60 but is cleared on the tile itself, so the next
    // save does not report the same move again.
    for (const auto& [key, t] : tiles) EXPECT_FALSE(t->wendraked) << key;
    EXPECT_EQ(body["lastSaved"], now());
    // The record and the device's row get the same second, the row as text like its other columns.
    EXPECT_EQ(row().at("boardUpdatedTimeStamp"), std::to_string(now()));
    EXPECT_EQ(m.gameManager.listOfMatches.at("g1").games.at("1").tileInfo.size(), 3u) << "listed before the answer";

    answerSave();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(match->revision, 6) << "the caller's copy moves on";
    EXPECT_EQ(m.gameManager.listOfMatches.at("g1").revision, 6);
}

// The manual clock adds up to 4990 ms at the first check and 5010 ms at the second, counted from
// the first save. The save in between must not restart the wait.
TEST_F(Matches, ChallengesGoFiveSecondsAfterTheFirstMoveSaveOnly) {
    auto match = std::make_shared<MatchState>(online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")}));
    m.gameManager.updateMatchWithAllLetterTilesForMatchState({}, match, false);
    // Set within the call itself, not when the push goes out. A second save made during the five
    // seconds sees the flag and schedules no challenge of its own.
    EXPECT_TRUE(match->challengesSent);
    m.wait(Millis{1000});
    answerSave();
    m.gameManager.updateMatchWithAllLetterTilesForMatchState({}, match, false);
    m.wait(Millis{3990});
    EXPECT_TRUE(pushTargets().empty()) << "nothing before 5000 ms";
    m.wait(Millis{20});
    ASSERT_EQ(pushes().size(), 1u);
    EXPECT_EQ(pushes()[0]["data"]["custom"]["moveKind"], "challenged");
    // Long enough for a challenge from the second save to have shown up, had one been scheduled.
    m.wait(Millis{10000});
    EXPECT_EQ(pushes().size(), 1u) << "the second move sends no challenge";
}

TEST_F(Matches, TheMovePushGoesByTheKindOfTheMoveNotByItsWords) {
    struct Case {
        std::string name;
        std::optional<MoveKind> kind;
        bool gameOver;
        std::string text;
        std::vector<std::string> targets;
    };
    // Pushes to everybody leave out the sender and follow the seat order, so cat (Green) comes
    // before ann (Red). A normal move reaches only the player whose turn it now is. The passed
    // case has a text full of words that could be taken for other kinds of move, to prove that the
    // text is not searched.
    const std::vector<Case> cases{
        {"a play goes to the one to move", MoveKind::played, false, "bob played WORD", {"inst-ann"}},
        {"a name with the words in it changes nothing", MoveKind::passed, false, "unmoved andrew started passed",
         {"inst-ann"}},
        {"a forfeit goes to all", MoveKind::forfeited, false, "bob lost the turn", {"inst-cat", "inst-ann"}},
        {"the end of a game goes to all", MoveKind::played, true, "bob won", {"inst-cat", "inst-ann"}},
        {"an empty text goes nowhere", MoveKind::played, false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all cases, so earlier requests are dropped; otherwise
        // pushTargets would also list the pushes of the cases before.
        transport.sent.clear();
        auto match = std::make_shared<MatchState>(
            online({seat(wd::blue, "bob", "b1"), seat(wd::green, "cat", "c1"), seat(wd::red, "ann", "a1")}));
        // Marks the challenge as already sent. Without it each new match would schedule one for
        // five seconds later, and it would turn up among the pushes of another case.
        match->challengesSent = true;
        match->games["1"].currentPlayerColor = wd::red;  // the screen passed the turn on
        match->games["1"].gameOver = c.gameOver;
        match->games["1"].numberOfWordsOnBoard = 4;
        match->pushMessage = c.text;
        match->lastMoveKind = c.kind;
        m.gameManager.updateMatchWithAllLetterTilesForMatchState({}, match, false);
        m.wait(Millis{600});
        // The push follows the landed save, so the targets can be checked right after the answer
        // without another wait.
        answerSave();
        EXPECT_EQ(pushTargets(), c.targets);
        for (const auto& p : pushes()) {
            EXPECT_EQ(p["data"]["custom"]["numberOfWordsOnBoard"], 4);
            EXPECT_EQ(p["data"]["custom"]["moveKind"], std::string(wd::moveKindText(*c.kind)));
        }
    }
}

// The offline case has to end the whole attempt: one failed result, one event, one alert and no
// request, even once the connection check and all delays are behind it.
TEST_F(Matches, WithoutAConnectionAMoveSaveFailsOnceAndSendsNothing) {
    m.gameManager.internetIsReachable = false;
    auto match = std::make_shared<MatchState>(online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")}));
    // Stands for the overlay a screen puts up before it saves. The manager has to take it down on
    // failure, or the player would be stuck behind it.
    m.modals.showWithMessage("Sending Move...");
    std::vector<bool> results;
    m.gameManager.updateMatchWithAllLetterTilesForMatchState({}, match, false, [&](bool s) { results.push_back(s); });
    // Longer than both the 600 ms save delay and the 5000 ms challenge delay, so a retry or a
    // second report would be seen.
    m.wait(Millis{6000});
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(events[wd::GameManager::updateServerFailed], 1);
    EXPECT_FALSE(m.modals.busyShowing);
    ASSERT_EQ(m.modals.alerts.size(), 1u);
    EXPECT_EQ(m.modals.alerts[0].title, "INTERNET CONNECTION");
    EXPECT_TRUE(sent("PUT", "classes/Games/g1").empty());
}

// A local match takes the same call but another path: no request, no event, no entry in the list,
// and the result callback is not called. A caller must not wait for that callback in a
// pass-and-play game.
TEST_F(Matches, APassAndPlaySaveGoesToTheLocalStoreAlone) {
    auto match = std::make_shared<MatchState>(online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")}, "pp1"));
    match->matchType = wd::passAndPlay;
    int called = 0;
    m.gameManager.updateMatchWithAllLetterTilesForMatchState(someTiles(), match, false, [&](bool) { ++called; });
    m.wait(Millis{600});
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(m.gameManager.listOfMatches.empty());
    const auto stored = m.app->databaseManager().getAllStoredPassAndPlayMatches();
    ASSERT_TRUE(stored.contains("pp1"));
    // The tiles are written by the same rule as online: four are given and the bag tile gets no
    // entry.
    EXPECT_EQ(stored.at("pp1")["games"]["1"]["tileInfo"].size(), 3u);
}

// Both saves come from one copy at revision 5. Sent together, the second would carry a revision
// the first had already used up and be refused as stale.
TEST_F(Matches, TheDevicesOwnSavesOfOneMatchGoOneAtATimeAndBuildOnEachOther) {
    auto match = std::make_shared<MatchState>(online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")}));
    m.gameManager.updateMatchWithAllLetterTilesForMatchState({}, match, false);
    m.wait(Millis{600});
    // The end-of-game save from the same copy while the move is still on its way.
    match->games["1"].gameOver = true;
    m.gameManager.updateMatchState(match, false);
    m.wait(Millis{600});
    ASSERT_EQ(sent("PUT", "classes/Games/g1").size(), 1u) << "the second waits for the first";
    answerSave();
    // No wait comes before this check: the second save had served its 600 ms while queued and goes
    // out as soon as the first is answered.
    ASSERT_EQ(sent("PUT", "classes/Games/g1").size(), 2u);
    EXPECT_EQ(lastPut()["revision"], 6) << "built on the save that landed";
    EXPECT_EQ(lastPut()["games"]["1"]["gameOver"], true);
    answerSave();
    // Both saves landed on the same shared copy, so its revision went from 5 to 6 to 7.
    EXPECT_EQ(match->revision, 7);
}

// A fetch can return a record older than a move that is still being sent. Saving that fetched copy
// whole would wipe the move out, so only the change made to it may be carried over to the landed
// record.
TEST_F(Matches, ARefreshMadeWhileAMoveIsOnItsWayKeepsTheMove) {
    auto move = std::make_shared<MatchState>(online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")}));
    move->games["1"].numberOfWordsOnBoard = 3;  // the move
    m.gameManager.updateMatchWithAllLetterTilesForMatchState({}, move, false);
    m.wait(Millis{600});

    // The game screen refreshes: the backend still holds the copy before the move, and the
    // device's row says the user reached game 2.
    setRow({{"currentGameNo", "2"}});
    std::optional<MatchState> refreshed;
    m.gameManager.fetchMatchStateWithObjectIdAndProgressHUDThenOptionallyLoadPlayingBoard(
        "g1", false, false, [&](const MatchState& r) { refreshed = r; });
    // The reply has game number 1 and no words on the board, which is the state before the move.
    // Any 3 in the second save must come from the move itself.
    answer("GET", "classes/Games/g1", 200, online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")}).toJson());
    ASSERT_TRUE(refreshed);
    // Unlike the plain metadata sync, this fetch does take the higher game number from the row.
    // That makes the copy differ from the backend's, and the difference is why a second save is
    // needed.
    EXPECT_EQ(refreshed->players.at(wd::blue).gameNumberInProgress, 2);
    m.wait(Millis{600});
    ASSERT_EQ(sent("PUT", "classes/Games/g1").size(), 1u);
    answerSave();
    ASSERT_EQ(sent("PUT", "classes/Games/g1").size(), 2u);
    const Json second = lastPut();
    EXPECT_EQ(second["revision"], 6);
    EXPECT_EQ(second["games"]["1"]["numberOfWordsOnBoard"], 3) << "the move is kept";
    EXPECT_EQ(second["players"]["Blue"]["gameNumberInProgress"], 2) << "and the refresh's change made on it";
}

// When another player was faster, the refused save is reported as failed to its caller, but the
// screen is given the stored match instead of being told to go back to its old one.
TEST_F(Matches, ASaveFromAStaleCopyShowsTheStoredMatchAndTellsNobody) {
    // Marks g1 as the match on the screen, as it would be when a move is made, so that the stored
    // record has a screen to go to.
    m.app->appState().currentlyLoadedMatchObjectId = "g1";
    auto match = std::make_shared<MatchState>(online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")}));
    match->pushMessage = "bob played CAT";
    match->lastMoveKind = MoveKind::played;
    match->challengesSent = true;
    std::vector<bool> results;
    m.gameManager.updateMatchWithAllLetterTilesForMatchState({}, match, false, [&](bool s) { results.push_back(s); });
    m.wait(Millis{600});
    refuseAsStale();
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(events[wd::GameManager::updateServerFailed], 0) << "the screen is not told to put back its own copy";
    EXPECT_TRUE(pushes().empty());

    MatchState stored = online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")});
    stored.revision = 6;
    stored.pushMessage = "ann played DOG";
    // The test asks for no fetch here. The manager sent this request on its own because of the
    // stale refusal.
    answer("GET", "classes/Games/g1", 200, stored.toJson());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pushMessage, "ann played DOG");
    EXPECT_EQ(m.gameManager.listOfMatches.at("g1").pushMessage, "ann played DOG");
    EXPECT_EQ(m.gameManager.listOfMatches.at("g1").revision, 6);
}

// ---- creation

TEST_F(Matches, ANewMatchGetsItsChatRecordFirstAndStartsAtRevisionZero) {
    auto match = std::make_shared<MatchState>(online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")}));
    // A match not created yet has no id, no revision and no chat record. The builder fills all
    // three, so they are cleared here and must come from the answers.
    match->objectId.reset();
    match->revision.reset();
    match->inGameChatObjectId.reset();
    std::vector<std::string> made;
    m.gameManager.createNewOnlineMatchWithMatchState(match, [&](const std::string& id) { made.push_back(id); });
    ASSERT_EQ(sent("POST", "classes/InGameChat").size(), 1u);
    // The body has a read flag for all four colours although only two seats are taken, while the
    // players list holds just the seated ids.
    EXPECT_EQ(Json::parse(sent("POST", "classes/InGameChat")[0].request.body),
              (Json{{"messages", Json::array()}, {"players", {"b1", "a1"}}, {"readByBlue", true}, {"readByGreen", true},
                    {"readByRed", true}, {"readByYellow", true}}));
    EXPECT_EQ(sent("PUT", "users/b1").size(), 1u) << "ann is recorded as recently played at once";
    EXPECT_TRUE(sent("POST", "classes/Games").empty());
    answer("POST", "classes/InGameChat", 201, Json{{"objectId", "chat7"}});
    // The creation is sent only once the chat id is known, because the match record has to carry
    // it.
    ASSERT_EQ(sent("POST", "classes/Games").size(), 1u);
    const Json body = Json::parse(sent("POST", "classes/Games")[0].request.body);
    EXPECT_EQ(body["inGameChatObjectId"], "chat7");
    EXPECT_FALSE(body.contains("revision")) << "the backend starts it";
    answer("POST", "classes/Games", 201, Json{{"objectId", "new1"}});
    EXPECT_EQ(made, std::vector<std::string>{"new1"});
    // The caller's copy gets the new id and revision 0, so its next save can go out as an update
    // without fetching the match first.
    EXPECT_EQ(match->objectId, "new1");
    EXPECT_EQ(match->revision, 0);
}

// Creation can fail at either of its two requests. In both cases the indicator must stop and the
// callback must stay silent, or the player would wait for a match that does not exist.
TEST_F(Matches, ARefusedNewMatchShowsTheBackendsTextAndStopsTheIndicator) {
    auto match = std::make_shared<MatchState>(online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")}));
    match->objectId.reset();
    m.app->activityIndicator().setActive(true);
    int made = 0;
    m.gameManager.createNewOnlineMatchWithMatchState(match, [&](const std::string&) { ++made; });
    answer("POST", "classes/InGameChat", 201, Json{{"objectId", "chat7"}});
    answer("POST", "classes/Games", 400, Json{{"code", 119}, {"error", "A match is made by one of its players."}});
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(m.app->activityIndicator().isActive());
    ASSERT_EQ(m.modals.alerts.size(), 1u);
    EXPECT_EQ(m.modals.alerts[0].title, m.text("ERROR!"));
    EXPECT_EQ(m.modals.alerts[0].message, "A match is made by one of its players.");

    // Second try, now failing at the chat record. It posts a new chat request, which is the last
    // of its kind and so the one answered here; the single creation counted below is from the
    // first try.
    m.app->activityIndicator().setActive(true);
    m.gameManager.createNewOnlineMatchWithMatchState(match, [&](const std::string&) { ++made; });
    answer("POST", "classes/InGameChat", 400, Json{{"code", 1}, {"error", "down"}});
    EXPECT_FALSE(m.app->activityIndicator().isActive());
    EXPECT_EQ(sent("POST", "classes/Games").size(), 1u) << "no match without its chat record";
    EXPECT_EQ(made, 0);
}

// ---- opening a match

struct GameSceneStub final : platform::Scene {
    // The scene manager makes the scene through a factory and the test never holds it, so the
    // scene writes what it was given to a variable of the test.
    std::optional<MatchState>* shownWith;
    explicit GameSceneStub(std::optional<MatchState>* target) : shownWith(target) {}
    void show(platform::ScenePhase, const platform::SceneParams& params) override {
        // The cast needs the parameter to be a MatchState by value and throws for any other type.
        // A phase shown without the parameter leaves the earlier value in place.
        if (const auto it = params.find("matchState"); it != params.end())
            *shownWith = std::any_cast<MatchState>(it->second);
    }
};

// The last argument asks for the match to be opened and the middle one for the overlay. The list
// and its event are updated as soon as the answer arrives; only the change of screen waits.
TEST_F(Matches, AMatchFetchedToOpenGoesToTheGameScreen300MsLater) {
    std::optional<MatchState> opened;
    m.app->sceneManager().registerScene(wd::GameManager::gameSceneName,
                                        [&] { return std::make_unique<GameSceneStub>(&opened); });
    m.gameManager.fetchMatchStateWithObjectIdAndProgressHUDThenOptionallyLoadPlayingBoard("g1", true, true);
    EXPECT_EQ(m.modals.busyMessages.back(), "Updating...");
    answer("GET", "classes/Games/g1", 200, online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")}).toJson());
    EXPECT_TRUE(m.gameManager.listOfMatches.contains("g1"));
    EXPECT_EQ(events[wd::GameManager::matchListsWereUpdated], 1);
    m.wait(Millis{290});
    EXPECT_FALSE(opened);
    // Covers the rest of the 300 ms and leaves time for the scene change after it.
    m.wait(Millis{1000});
    ASSERT_TRUE(opened) << "opened with the match as its scene parameter";
    EXPECT_EQ(opened->objectId, "g1");
    EXPECT_TRUE(m.modals.busyShowing) << "the overlay is left to the game screen";

    // With the game screen showing, it is handed the match instead.
    m.gameManager.fetchMatchStateWithObjectIdAndProgressHUDThenOptionallyLoadPlayingBoard("g1", false, true);
    answer("GET", "classes/Games/g1", 200, online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")}).toJson());
    m.wait(Millis{300});
    EXPECT_EQ(events[wd::GameManager::loadNewMatchFromPlayNowButton], 1);
}

// Covers both ways a fetch can fail: refused by the backend, and not sent at all for want of a
// connection. The request count of 1 at the end shows that the offline call sent nothing.
TEST_F(Matches, AFailedFetchToOpenHidesTheOverlayAndTheIndicator) {
    m.app->activityIndicator().setActive(true);
    m.gameManager.fetchMatchStateWithObjectIdAndProgressHUDThenOptionallyLoadPlayingBoard("g1", true, true);
    answer("GET", "classes/Games/g1", 404, Json{{"code", 101}, {"error", "Object not found."}});
    EXPECT_FALSE(m.modals.busyShowing);
    EXPECT_FALSE(m.app->activityIndicator().isActive());
    m.gameManager.internetIsReachable = false;
    m.app->activityIndicator().setActive(true);
    m.gameManager.fetchMatchStateWithObjectIdAndProgressHUDThenOptionallyLoadPlayingBoard("g1", true, true);
    EXPECT_FALSE(m.app->activityIndicator().isActive());
    EXPECT_EQ(m.modals.alerts.back().title, "INTERNET CONNECTION");
    EXPECT_EQ(sent("GET", "classes/Games/g1").size(), 1u);
}

// ---- next game

TEST_F(Matches, TheAdvanceClampsAtTheLastGameAndReportsThroughTheHook) {
    // Two seats make two games, and both players are already in the second, so there is no game 3
    // to move to.
    MatchState stored = online({seat(wd::blue, "bob", "b1", 2), seat(wd::red, "ann", "a1", 2)});
    stored.games["2"].gameOver = true;
    stored.games["2"].racksSaved = true;
    std::optional<MatchState> finished;
    // The hook has to be set before the advance starts. It is called when the save lands, not when
    // the fetch is answered, which the two checks around answerSave show.
    m.gameManager.finishedAdvancingToNextGameAndReturnedMatchState = [&](const MatchState& s) { finished = s; };
    m.gameManager.advanceToNextOnlineGameForMatchStateWithTiles(stored, {});
    // The advance first fetches the match again and works on that answer, not on the copy it was
    // handed.
    answer("GET", "classes/Games/g1", 200, stored.toJson());
    m.wait(Millis{600});
    ASSERT_EQ(sent("PUT", "classes/Games/g1").size(), 1u);
    const Json body = lastPut();
    EXPECT_EQ(body["players"]["Blue"]["gameNumberInProgress"], 2) << "game 2 of 2 stays game 2";
    EXPECT_EQ(body["gameNumberInProgress"], 2);
    EXPECT_EQ(body["lastMoveKind"], "nextGame");
    EXPECT_EQ(row().at("currentGameNo"), "2");
    EXPECT_FALSE(finished);
    answerSave();
    ASSERT_TRUE(finished);
    EXPECT_EQ(pushTargets(), std::vector<std::string>{"inst-ann"});
    EXPECT_EQ(pushes()[0]["data"]["custom"]["moveKind"], "nextGame");
}

// Game 1 is not marked as over in the fetched record, so the advance stops after its fetch. The
// wait is well past the 600 ms after which a save would have gone out.
TEST_F(Matches, AnAdvanceWhoseGameIsNotOverDoesNothing) {
    MatchState stored = online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")});
    m.gameManager.advanceToNextOnlineGameForMatchStateWithTiles(stored, {});
    answer("GET", "classes/Games/g1", 200, stored.toJson());
    m.wait(Millis{2000});
    EXPECT_TRUE(sent("PUT", "classes/Games/g1").empty());
}

// ---- recently played

TEST_F(Matches, NewOpponentsGoToTheFrontOfRecentlyPlayedAndTheListKeepsTen) {
    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i) ten.push_back("u" + std::to_string(i));
    // Puts cat in the list already, in fifth place instead of u4, to show that a known opponent is
    // neither moved nor listed twice.
    ten[4] = "c1";
    m.user.loggedInUser.recentlyPlayed = ten;
    m.gameManager.addPlayersToRecentlyPlayedForMatchState(
        online({seat(wd::blue, "bob", "b1"), seat(wd::green, "cat", "c1"), seat(wd::red, "ann", "a1")}));
    // Adding ann in front makes eleven names, so u9 falls off the end. bob, the user, is not added
    // to his own list.
    std::vector<std::string> expected{"a1", "u0", "u1", "u2", "u3", "c1", "u5", "u6", "u7", "u8"};
    EXPECT_EQ(*m.user.loggedInUser.recentlyPlayed, expected) << "cat stays where she was, the oldest goes";
    ASSERT_EQ(sent("PUT", "users/b1").size(), 1u);
    EXPECT_EQ(Json::parse(sent("PUT", "users/b1")[0].request.body)["recentlyPlayed"], Json(expected));
}

// ---- fetching all matches

Json answerWith(const std::vector<MatchState>& matches) {
    // Made as an array from the start, so that no matches give an empty list in the answer and not
    // a null.
    Json results = Json::array();
    for (const auto& match : matches) results.push_back(match.toJson());
    return Json{{"results", results}};
}

TEST_F(Matches, FetchesWithinThreeSecondsCollapseIntoTheFirst) {
    m.gameManager.fetchAllMatchesWithProgressHUD(false);
    ASSERT_EQ(sent("GET", "classes/Games").size(), 1u);
    const auto url = sent("GET", "classes/Games")[0].request.url;
    EXPECT_NE(url.find("limit=1000"), std::string::npos);
    m.wait(Millis{2000});
    m.gameManager.fetchAllMatchesWithProgressHUD(false);
    EXPECT_EQ(sent("GET", "classes/Games").size(), 1u);
    // The first fetch has not been answered yet, so this one event can only come from the skipped
    // call.
    EXPECT_EQ(events[wd::GameManager::matchListsWereUpdated], 1) << "a skipped fetch still tells the list";
    // The clock now stands exactly 3000 ms after the first fetch, and that is already outside the
    // window. Other tests wait the same 3000 ms before they fetch again.
    m.wait(Millis{1000});
    m.gameManager.fetchAllMatchesWithProgressHUD(false);
    EXPECT_EQ(sent("GET", "classes/Games").size(), 2u);
}

// Runs three fetches with different outcomes: a refused one, one with matches to be filtered, and
// an empty one. The match in the local store has to come through all of them, since no answer from
// the backend can contain it.
TEST_F(Matches, AFetchKeepsTheUsersMatchesAndAlwaysThePassAndPlayOnes) {
    MatchState local = online({seat(wd::blue, "bob", ""), seat(wd::red, "ann", "")}, "pp1");
    local.matchType = wd::passAndPlay;
    m.app->databaseManager().savePassAndPlayMatchState(local.toJson());
    // An online match left over from earlier. It survives the failed request, but the next good
    // answer does not contain it, so it must then disappear.
    m.gameManager.listOfMatches["old"] = online({seat(wd::blue, "bob", "b1")}, "old");

    m.gameManager.fetchAllMatchesWithProgressHUD(false);
    answer("GET", "classes/Games", 400, Json{{"code", 1}, {"error", "down"}});
    EXPECT_TRUE(m.gameManager.listOfMatches.contains("old")) << "a failed request keeps the list";
    EXPECT_TRUE(m.gameManager.listOfMatches.contains("pp1"));

    m.wait(Millis{3000});
    // Two records that must be filtered out: in g2 no seat belongs to the signed-in user, and g3
    // has the user but no games to show.
    MatchState notMine = online({seat(wd::blue, "zed", "z1"), seat(wd::red, "ann", "a1")}, "g2");
    MatchState noGame = online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")}, "g3");
    noGame.games.clear();
    m.gameManager.fetchAllMatchesWithProgressHUD(false);
    answer("GET", "classes/Games", 200,
           answerWith({online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")}), notMine, noGame}));
    std::vector<std::string> ids;
    for (const auto& [id, match] : m.gameManager.listOfMatches) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::string>{"g1", "pp1"}));

    m.wait(Millis{3000});
    m.gameManager.fetchAllMatchesWithProgressHUD(false);
    answer("GET", "classes/Games", 200, answerWith({}));
    ids.clear();
    for (const auto& [id, match] : m.gameManager.listOfMatches) ids.push_back(id);
    EXPECT_EQ(ids, std::vector<std::string>{"pp1"}) << "no results empty the online matches";
}

// A turn can be left with a colour nobody holds after a player has gone. When the game's starter
// is still seated the repair is made in the list alone, because it can be worked out again at any
// fetch; a newly chosen starter must be saved.
TEST_F(Matches, AnEmptyTurnIsRepairedAndSavedOnlyWhenTheFirstPlayerLeftToo) {
    // ann (Red) left: game 1 has Red to move; Blue started it and is still seated.
    MatchState firstStays = online({seat(wd::blue, "bob", "b1"), seat(wd::green, "cat", "c1")}, "g1");
    firstStays.games["1"].currentPlayerColor = wd::red;
    // In g2 game 1 was started by Red too: Green starts no game and takes it.
    MatchState firstLeft = online({seat(wd::blue, "bob", "b1"), seat(wd::green, "cat", "c1")}, "g2");
    firstLeft.games["1"].firstTurnPlayer = firstLeft.games["1"].currentPlayerColor = wd::red;
    // Blue now starts game 2, which leaves Green as the only seated player who starts no game.
    firstLeft.games["2"].firstTurnPlayer = firstLeft.games["2"].currentPlayerColor = wd::blue;
    m.gameManager.fetchAllMatchesWithProgressHUD(false);
    answer("GET", "classes/Games", 200, answerWith({firstStays, firstLeft}));
    EXPECT_EQ(m.gameManager.listOfMatches.at("g1").games.at("1").currentPlayerColor, wd::blue);
    EXPECT_EQ(m.gameManager.listOfMatches.at("g2").games.at("1").currentPlayerColor, wd::green);
    m.wait(Millis{600});
    EXPECT_TRUE(sent("PUT", "classes/Games/g1").empty());
    ASSERT_EQ(sent("PUT", "classes/Games/g2").size(), 1u);
    EXPECT_EQ(lastPut("g2")["games"]["1"]["firstTurnPlayer"], wd::green);
}

// ---- expiry

MatchState expiredMatch(const std::string& id, bool accepted, std::int64_t now) {
    // A match where it is cat's turn and the five days ran out ten seconds ago. The accepted flag
    // applies to cat alone and decides what expiry does: an accepted player loses the turn, one
    // who never accepted is taken out.
    MatchState match = online({seat(wd::blue, "bob", "b1"), seat(wd::green, "cat", "c1", 1, accepted),
                               seat(wd::red, "ann", "a1")},
                              id);
    match.matchCreatorUsername = "bob";
    match.games["1"].currentPlayerColor = wd::green;
    match.lastSaved = now - 5 * kDay - 10;
    return match;
}

// The signed-in player's fetch is what carries out the expiry for the player who did not move. The
// backend may still refuse it, so the list, the pushes and the stats all wait for the save to
// land.
TEST_F(Matches, APlayerWhoDidNotMoveLosesTheTurnOnceTheSaveHasLanded) {
    m.gameManager.fetchAllMatchesWithProgressHUD(false);
    answer("GET", "classes/Games", 200, answerWith({expiredMatch("g1", true, now()), expiredMatch("g2", true, now())}));
    m.wait(Millis{600});
    ASSERT_EQ(sent("PUT", "classes/Games/g1").size(), 1u);
    EXPECT_TRUE(sent("PUT", "classes/Games/g2").empty()) << "one expiry per three seconds";
    const Json body = lastPut();
    // The turn passes from Green to the next seat, Red, and cat stays in the match.
    EXPECT_EQ(body["games"]["1"]["currentPlayerColor"], wd::red);
    EXPECT_EQ(body["lastMoveKind"], "expired");
    EXPECT_EQ(body["revision"], 5);
    EXPECT_EQ(m.gameManager.listOfMatches.at("g1").games.at("1").currentPlayerColor, wd::green)
        << "the list keeps what the backend holds until the save lands";
    EXPECT_TRUE(pushes().empty());

    answerSave();
    EXPECT_EQ(m.gameManager.listOfMatches.at("g1").games.at("1").currentPlayerColor, wd::red);
    EXPECT_TRUE(stats().empty()) << "a turn lost is no autoResign";
    struct Expected {
        std::string target, title, alert;
    };
    // Each player gets their own wording: cat is told of the loss, ann that it is her turn, and
    // bob whose turn it is. The pushes are expected in seat order, Blue, Green, Red.
    const std::vector<Expected> expected{
        {"inst-bob", "aPlayerForfeited", "cat has failed to move within the required number of days and has forfeited their turn. Therefore, it's ann's turn next."},
        {"inst-cat", "youveForfeited", "You've failed to move within the required number of days and have forfeited your turn. Therefore, it's ann's turn next."},
        {"inst-ann", "yourTurn", "cat has failed to move within the required number of days and has forfeited their turn. Therefore, it's your turn next."},
    };
    const auto sentPushes = pushes();
    // This must be a fatal check, since the loop below indexes the sent pushes by the length of
    // the expected list.
    ASSERT_EQ(sentPushes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].target);
        EXPECT_EQ(sentPushes[i]["where"]["objectId"], expected[i].target);
        EXPECT_EQ(sentPushes[i]["data"]["custom"]["alertTitle"], m.text(expected[i].title));
        EXPECT_EQ(sentPushes[i]["data"]["alert"], expected[i].alert);
        EXPECT_EQ(sentPushes[i]["data"]["custom"]["moveKind"], "expired");
    }
}

TEST_F(Matches, AnInvitedPlayerWhoNeverAcceptedIsTakenOutAndCountedAfterTheSave) {
    // Takes out ann with her seat, her id and game 3, which she starts, so that only bob and cat
    // are in the match. Removing cat then leaves one player and ends it.
    MatchState two = expiredMatch("g1", false, now());
    two.players.erase(wd::red);
    two.redPlayerObjectId = "";
    two.games.erase("3");
    m.gameManager.fetchAllMatchesWithProgressHUD(false);
    answer("GET", "classes/Games", 200, answerWith({two}));
    m.wait(Millis{600});
    const Json body = lastPut();
    EXPECT_EQ(body["greenPlayerObjectId"], "");
    EXPECT_FALSE(body["players"].contains("Green"));
    EXPECT_EQ(body["matchOver"], true);
    EXPECT_TRUE(stats().empty());
    answerSave();
    ASSERT_EQ(stats().size(), 1u);
    // The stat goes to the player taken out, not to the user whose device did the counting, and it
    // leaves the total number of games alone.
    EXPECT_EQ(stats()[0], (Json{{"objectId", "c1"}, {"propertyToIncrement", "autoResigns"}, {"incrementTotalGames", false},
                                {"incrementBy", 1}, {"matchObjectId", "g1"}}));
    std::map<std::string, std::string> titles;
    for (const auto& p : pushes()) titles[p["where"]["objectId"]] = p["data"]["custom"]["alertTitle"];
    EXPECT_EQ(titles, (std::map<std::string, std::string>{{"inst-bob", m.text("MATCH OVER")},
                                                          {"inst-cat", m.text("youveNotAccepted")}}));
    EXPECT_TRUE(m.gameManager.listOfMatches.at("g1").matchOver);
}

TEST_F(Matches, WhenTheNextPlayerIsNotTheLastTheOthersHearWhoseTurnItIs) {
    MatchState match = expiredMatch("g1", false, now());
    // Adds a fourth player, so three are left once cat is out. The match goes on, and one of those
    // told is neither the user nor the next to move.
    match.players.emplace(wd::yellow, seat(wd::yellow, "yan", "y1"));
    match.yellowPlayerObjectId = "y1";
    match.matchCreatorUsername.reset();
    m.gameManager.fetchAllMatchesWithProgressHUD(false);
    answer("GET", "classes/Games", 200, answerWith({match}));
    m.wait(Millis{600});
    answerSave();
    std::map<std::string, std::pair<std::string, std::string>> got;
    for (const auto& p : pushes())
        got[p["where"]["objectId"]] = {p["data"]["custom"]["alertTitle"], p["data"]["alert"]};
    // The part shared by the texts to those who stay; only the ending differs between ann, whose
    // turn it is, and the others.
    const std::string taken = "cat has failed to accept a challenge within the required number of days and has been taken out of the match.";
    EXPECT_EQ(got, (std::map<std::string, std::pair<std::string, std::string>>{
                       {"inst-cat", {m.text("youveNotAccepted"), m.text("You've failed to accept a challenge within the required number of days and have been removed from the match.")}},
                       {"inst-ann", {m.text("yourTurn"), taken + " Therefore, it's your turn next."}},
                       {"inst-bob", {m.text("aPlayerDidntAccept"), taken + " Therefore, it's ann's turn next."}},
                       {"inst-yan", {m.text("aPlayerDidntAccept"), taken + " Therefore, it's ann's turn next."}},
                   }));
    EXPECT_FALSE(lastPut()["matchOver"]);
}

// The user did not ask for the expiry, so a refusal raises no failure event, unlike a refused
// leave. cat stays in the listed match.
TEST_F(Matches, AnExpiryTheBackendRefusesChangesNothingAndTellsNobody) {
    m.gameManager.fetchAllMatchesWithProgressHUD(false);
    answer("GET", "classes/Games", 200, answerWith({expiredMatch("g1", false, now())}));
    m.wait(Millis{600});
    answer("PUT", "classes/Games/g1", 400, Json{{"code", 119}, {"error", "The time to move has not run out."}});
    EXPECT_TRUE(pushes().empty());
    EXPECT_TRUE(stats().empty());
    EXPECT_EQ(events[wd::GameManager::updateServerFailed], 0);
    EXPECT_TRUE(m.gameManager.listOfMatches.at("g1").players.contains(wd::green));
}

TEST_F(Matches, AFinishedOrStillRunningMatchIsNeverExpired) {
    MatchState over = expiredMatch("g1", true, now());
    over.matchOver = true;
    MatchState running = expiredMatch("g2", true, now());
    // Leaves 60 seconds on the clock. The other match is past its time but over, so each of the
    // two conditions is tested alone.
    running.lastSaved = now() - 5 * kDay + 60;
    m.gameManager.fetchAllMatchesWithProgressHUD(false);
    answer("GET", "classes/Games", 200, answerWith({over, running}));
    m.wait(Millis{2000});
    EXPECT_TRUE(sent("PUT", "classes/Games/g1").empty());
    EXPECT_TRUE(sent("PUT", "classes/Games/g2").empty());
}

// ---- leaving

TEST_F(Matches, AResignationIsCountedAndPushedOnlyAfterItsSaveLanded) {
    // Starts with the overlay hidden, so that what is shown afterwards comes from the resignation.
    m.modals.busyShowing = false;
    const MatchState match = online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")});
    m.gameManager.listOfMatches["g1"] = match;
    m.gameManager.resignFromMatchWithMatchStateAndProgressHUD(match, true);
    EXPECT_EQ(m.modals.busyMessages.back(), "Resigning...");
    // Leaving works on a freshly fetched record, as the advance does, so it does not undo a move
    // made since the list was loaded.
    answer("GET", "classes/Games/g1", 200, match.toJson());
    m.wait(Millis{600});
    const Json body = lastPut();
    EXPECT_EQ(body["bluePlayerObjectId"], "");
    EXPECT_FALSE(body["players"].contains("Blue"));
    EXPECT_EQ(body["matchOver"], true);
    // With two players the one who stays wins a resignation. A declined invitation ends the match
    // too, but with no winner.
    EXPECT_EQ(body["winners"], Json::array({"ann"}));
    EXPECT_EQ(body["games"]["1"]["endGameMessage"], m.text("allPlayersHaveWithdrawn"));
    EXPECT_EQ(body["lastMoveKind"], "resigned");
    EXPECT_EQ(body["games"].size(), 2u) << "game 2 is ann's";
    // Shows that the push and the stats are held back by the missing answer and not merely by a
    // timer.
    m.wait(Millis{5000});
    EXPECT_TRUE(pushes().empty());
    EXPECT_TRUE(stats().empty());
    answerSave();
    EXPECT_FALSE(m.gameManager.listOfMatches.contains("g1"));
    EXPECT_EQ(pushTargets(), std::vector<std::string>{"inst-ann"});
    EXPECT_EQ(pushes()[0]["data"]["custom"]["moveKind"], "resigned");
    // One count for each player, the winner's first. A match that went on would have no winner to
    // count yet.
    ASSERT_EQ(stats().size(), 2u);
    EXPECT_EQ(stats()[0]["objectId"], "a1");
    EXPECT_EQ(stats()[0]["propertyToIncrement"], "wins");
    EXPECT_EQ(stats()[1]["objectId"], "b1");
    EXPECT_EQ(stats()[1]["propertyToIncrement"], "resigns");
    for (const auto& s : stats()) EXPECT_EQ(s["matchObjectId"], "g1");
}

// The user stays in the match when the backend refuses the leave, so the listed match and the
// device's row must remain usable. The failure event is raised here because the user asked for
// this action.
TEST_F(Matches, ARefusedLeaveKeepsTheMatchAndItsRowAndTellsNobody) {
    const MatchState match = online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")});
    setRow({{"racksSaved", "true"}});
    m.gameManager.declineInvitationToPlayMatchWithObjectId("g1", 3);
    answer("GET", "classes/Games/g1", 200, match.toJson());
    m.wait(Millis{600});
    answer("PUT", "classes/Games/g1", 400, Json{{"code", 101}, {"error", "Object not found."}});
    m.wait(Millis{5000});
    EXPECT_TRUE(pushes().empty());
    EXPECT_TRUE(stats().empty());
    EXPECT_TRUE(m.gameManager.listOfMatches.at("g1").players.contains(wd::blue));
    EXPECT_EQ(row().at("racksSaved"), "true");
    EXPECT_EQ(events[wd::GameManager::updateServerFailed], 1);
}

TEST_F(Matches, ADeclineEndsATwoPlayerMatchWithoutAWinnerAndTellsTheRow) {
    const MatchState match = online({seat(wd::blue, "bob", "b1", 1, false), seat(wd::red, "ann", "a1")});
    std::vector<std::pair<std::string, int>> deleted;
    // The hook gets the list row number that was passed to the decline, 3 here, so the screen can
    // remove that row.
    m.gameManager.matchWasDeletedWithObjectIdFromRowIndex = [&](const std::string& id, int row) {
        deleted.emplace_back(id, row);
    };
    m.gameManager.declineInvitationToPlayMatchWithObjectId("g1", 3);
    answer("GET", "classes/Games/g1", 200, match.toJson());
    m.wait(Millis{600});
    EXPECT_EQ(lastPut()["matchOver"], true);
    EXPECT_EQ(lastPut()["winners"], Json::array());
    // The test wrote no row itself; this one was made while the fetched match was being handled.
    EXPECT_FALSE(row().empty()) << "the row stays until the leave has landed";
    answerSave();
    EXPECT_EQ(deleted, (std::vector<std::pair<std::string, int>>{{"g1", 3}}));
    EXPECT_TRUE(row().empty());
    EXPECT_TRUE(pushes().empty()) << "the decline push waits 3000 ms from the start";
    // 600 ms have already passed, so this goes beyond the 3000 ms that are counted from the call
    // and not from the landed save.
    m.wait(Millis{3000});
    ASSERT_EQ(pushes().size(), 1u);
    EXPECT_EQ(pushes()[0]["data"]["alert"], "bob has politely declined to play in a match with you");
    EXPECT_EQ(pushes()[0]["data"]["custom"]["moveKind"], "declined");
    EXPECT_TRUE(stats().empty());
}

TEST_F(Matches, AFinishedMatchIsNeitherResignedNorDeclined) {
    MatchState over = online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")});
    over.matchOver = true;
    over.winners = {"ann"};
    // Both calls fetch first and find matchOver in the answer. They stop without a save, so the
    // result and the stats of the finished match stay as they are, and the overlay is taken down
    // again.
    m.gameManager.resignFromMatchWithMatchStateAndProgressHUD(over, true);
    answer("GET", "classes/Games/g1", 200, over.toJson());
    m.gameManager.declineInvitationToPlayMatchWithObjectId("g1", 0);
    answer("GET", "classes/Games/g1", 200, over.toJson());
    m.wait(Millis{5000});
    EXPECT_TRUE(sent("PUT", "classes/Games/g1").empty());
    EXPECT_TRUE(stats().empty());
    EXPECT_TRUE(pushes().empty());
    EXPECT_FALSE(m.modals.busyShowing);
}

TEST_F(Matches, TheLastLeaverDeletesTheMatchAndAPassAndPlayMatchGoesHalfASecondLater) {
    MatchState last = online({seat(wd::blue, "bob", "b1"), seat(wd::red, "ann", "a1")});
    // With Red's id empty, bob is the only one still holding a seat. Nobody needs the record after
    // him, so it is deleted and not saved with another empty seat.
    last.redPlayerObjectId = "";
    last.matchOver = true;
    m.gameManager.listOfMatches["g1"] = last;
    m.gameManager.deleteMatchWithObjectIdFromRowIndexAndRemovePlayer("g1", std::nullopt, false, false);
    ASSERT_EQ(sent("DELETE", "classes/Games/g1").size(), 1u);
    // As with saves, the list keeps the match until the backend has confirmed the deletion.
    EXPECT_TRUE(m.gameManager.listOfMatches.contains("g1"));
    answer("DELETE", "classes/Games/g1", 200, Json::object());
    EXPECT_FALSE(m.gameManager.listOfMatches.contains("g1"));

    MatchState local = online({seat(wd::blue, "bob", ""), seat(wd::red, "ann", "")}, "pp1");
    local.matchType = wd::passAndPlay;
    m.app->databaseManager().savePassAndPlayMatchState(local.toJson());
    m.gameManager.listOfMatches["pp1"] = local;
    m.gameManager.deleteMatchWithObjectIdFromRowIndexAndRemovePlayer("pp1", std::nullopt, false, false);
    // For a local match the order is reversed: the store loses it at once and the list only after
    // 500 ms, checked here at 490 and 510 ms.
    EXPECT_TRUE(m.app->databaseManager().getAllStoredPassAndPlayMatches().empty());
    m.wait(Millis{490});
    EXPECT_TRUE(m.gameManager.listOfMatches.contains("pp1"));
    m.wait(Millis{20});
    EXPECT_FALSE(m.gameManager.listOfMatches.contains("pp1"));
}

}  // namespace

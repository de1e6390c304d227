// The match record: constructors, turn orders, totals, the pass-and-play id and JSON both ways.
#include <gtest/gtest.h>

#include "core/PlayerOrder.h"
#include "match/GameManager.h"
#include "match/GameNumberRules.h"
#include "match/MatchState.h"
#include "platform/Clock.h"

namespace wd {
namespace {

using nlohmann::json;
using Colors = std::vector<std::string>;

// Leaves challengeAccepted at its default, so a test can tell which seat the constructor accepted
// for. Without an id the seat's objectId stays empty, which the pass-and-play test relies on.
MatchPlayer seat(const std::string& color, const std::string& username, std::optional<std::string> id = {}) {
    MatchPlayer p;
    p.username = username;
    p.objectId = std::move(id);
    p.color = color;
    p.wantsChatMessages = true;
    return p;
}

// Name and id are built from the colour, as in "userRed" and "idRed", so the tests can rebuild the
// expected values by joining strings. Only the listed colours get an entry; the others are absent
// from the map, not present and blank.
std::map<std::string, MatchPlayer> seats(const Colors& colors) {
    std::map<std::string, MatchPlayer> s;
    for (const auto& c : colors) s[c] = seat(c, "user" + c, "id" + c);
    return s;
}

// Goes by game number and not over the games map, so the list is in playing order. It also checks
// that every game opens with its first player to move. Games 1 to numberOfGames() must all exist,
// since the result of game(n) is dereferenced unchecked.
Colors firstPlayersOfGames(const MatchState& m) {
    Colors order;
    for (int n = 1; n <= m.numberOfGames(); ++n) {
        EXPECT_EQ(m.game(n)->firstTurnPlayer, m.game(n)->currentPlayerColor);
        order.push_back(m.game(n)->firstTurnPlayer);
    }
    return order;
}

TEST(PlayerOrder, CycleStartsAtTheColour) {
    // There is one fixed cycle, Red, Yellow, Blue, Green, and the argument only picks where it
    // starts: from Blue it runs Blue, Green, then wraps to Red, Yellow.
    EXPECT_EQ(playerOrder(red), (Colors{red, yellow, blue, green}));
    EXPECT_EQ(playerOrder(yellow), (Colors{yellow, blue, green, red}));
    EXPECT_EQ(playerOrder(blue), (Colors{blue, green, red, yellow}));
    EXPECT_EQ(playerOrder(green), (Colors{green, red, yellow, blue}));
    // An unknown colour gives an empty list and no fallback order, so callers can test for it.
    EXPECT_TRUE(playerOrder("Purple").empty());
}

TEST(PlayerOrder, ByColourAndNumberOfPlayers) {
    struct Row {
        std::string first;
        Colors two, three, four;
    };
    // With three players the order is the first three of the full cycle. With two it is the first
    // and third, the colours opposite each other: Blue's full order is Blue, Green, Red, Yellow,
    // so its pair is Blue, Red and not Blue, Green.
    const std::vector<Row> table = {
        {blue, {blue, red}, {blue, green, red}, {blue, green, red, yellow}},
        {green, {green, yellow}, {green, red, yellow}, {green, red, yellow, blue}},
        {red, {red, blue}, {red, yellow, blue}, {red, yellow, blue, green}},
        {yellow, {yellow, green}, {yellow, blue, green}, {yellow, blue, green, red}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(playerOrderByColorAndNumberOfPlayers(row.first, 2), row.two);
        EXPECT_EQ(playerOrderByColorAndNumberOfPlayers(row.first, 3), row.three);
        EXPECT_EQ(playerOrderByColorAndNumberOfPlayers(row.first, 4), row.four);
        // Two to four players are the valid range; one and five on either side of it give an empty
        // list.
        EXPECT_TRUE(playerOrderByColorAndNumberOfPlayers(row.first, 1).empty());
        EXPECT_TRUE(playerOrderByColorAndNumberOfPlayers(row.first, 5).empty());
    }
    EXPECT_TRUE(playerOrderByColorAndNumberOfPlayers("none", 2).empty());
}

TEST(MatchStateNew, FourGamesStartedByBlueAndEmptySeats) {
    // The clock stands still until it is advanced, so both timestamps can be compared with an
    // exact value.
    platform::ManualClock clock(1'650'000'000);
    const MatchState m = MatchState::create(clock);
    EXPECT_EQ(m.matchCreated, 1'650'000'000);
    EXPECT_EQ(m.lastSaved, 1'650'000'000);
    EXPECT_EQ(m.boardSize, 11);
    EXPECT_EQ(m.maxGuesses, 999999);
    EXPECT_EQ(m.maxDays, 5);
    EXPECT_FALSE(m.matchOver);
    EXPECT_FALSE(m.challengesSent);
    EXPECT_EQ(m.matchType, passAndPlay);
    EXPECT_EQ(m.gameNumberInProgress, 1);
    EXPECT_EQ(m.previousMoveWasMadeInGameNo, 1);
    EXPECT_TRUE(m.winners.empty());
    EXPECT_FALSE(m.objectId.has_value());
    // All four colours have an entry in a new match even though nobody sits there. Code that takes
    // presence in the map for an occupied seat must first replace this map, as the next-player
    // tests do.
    ASSERT_EQ(m.players.size(), 4U);
    for (const auto& [color, p] : m.players) {
        // The three optionals are tested as one expression: a single filled one fails the check.
        EXPECT_FALSE(p.username || p.objectId || p.color) << color;
        EXPECT_FALSE(p.challengeAccepted);
        EXPECT_EQ(p.gameNumberInProgress, 1);
    }
    ASSERT_EQ(m.numberOfGames(), 4);
    for (int n = 1; n <= 4; ++n) {
        const MatchGame& g = *m.game(n);
        EXPECT_EQ(g.firstTurnPlayer, blue);
        EXPECT_EQ(g.currentPlayerColor, blue);
        EXPECT_FALSE(g.gameOver);
        // at() throws on a missing key, so this loop also proves that each colour has its score
        // entry from the start.
        for (const auto& color : allColors) {
            EXPECT_EQ(g.scoreOf(color), 0);
            EXPECT_FALSE(g.colorScores.at(color).winMessageShown);
        }
    }
}

TEST(MatchStateNew, DefaultsComeFromTheSettings) {
    platform::ManualClock clock;
    // The three numbers are board size, guesses and days, in that order. They differ from one
    // another, so a mixed-up pair would show.
    const MatchState m = MatchState::create(clock, MatchDefaults{13, 3, 2});
    EXPECT_EQ(m.boardSize, 13);
    EXPECT_EQ(m.maxGuesses, 3);
    EXPECT_EQ(m.maxDays, 2);
}

TEST(NewWithPlayersAndOptions, FirstPlayersWalkTheTurnOrderPassingOverEmptyColours) {
    struct Case {
        const char* name;
        Colors seated;
        std::string first;
        Colors expectedFirstPlayers;
    };
    // Game 1 belongs to the chosen colour and each later game to the next seated colour in the
    // list for that number of players, wrapping at its end. In the last case the list is Blue,
    // Green, Red: game 2 passes over Green to Red, and game 3 wraps round to Blue.
    const std::vector<Case> cases = {
        {"two seats, Red first", {red, blue}, red, {red, blue}},
        {"four seats, Green first", {blue, green, red, yellow}, green, {green, red, yellow, blue}},
        // The two-player list is Blue, Red; Red has no seat, so game 2 keeps Blue.
        {"Blue and Green, Blue first", {blue, green}, blue, {blue, blue}},
        {"three seats, Yellow first", {yellow, blue, green}, yellow, {yellow, blue, green}},
        // The three-player list for Blue is Blue, Green, Red; Yellow is seated but not listed.
        {"three seats with a gap", {blue, red, yellow}, blue, {blue, red, blue}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ManualClock clock(1'700'000'123);
        MatchOptions o;
        o.firstTurnPlayerColor = c.first;
        o.matchType = turnBasedPlay;
        o.boardSize = 13;
        o.maxGuesses = 3;
        o.maxDays = 2;
        o.matchCreatorUsername = "user" + c.first;
        // The logged-in name is that of the first colour's seat, which is why that seat alone is
        // expected to have accepted its challenge below.
        MatchState m =
            MatchState::newWithPlayersAndOptions(seats(c.seated), o, clock, std::string("user" + c.first));
        // There are as many games as seats, unlike the four that create() makes.
        EXPECT_EQ(m.numberOfGames(), static_cast<int>(c.seated.size()));
        EXPECT_EQ(firstPlayersOfGames(m), c.expectedFirstPlayers);
        EXPECT_EQ(m.boardSize, 13);
        EXPECT_EQ(m.maxGuesses, 3);
        EXPECT_EQ(m.maxDays, 2);
        EXPECT_EQ(m.matchType, turnBasedPlay);
        EXPECT_EQ(m.matchCreatorUsername, "user" + c.first);
        EXPECT_EQ(m.matchCreated, 1'700'000'123);
        for (const auto& color : allColors) {
            // Here the players map holds only the seated colours, so contains() does tell an
            // occupied seat from an empty one.
            const bool isSeated = m.players.contains(color);
            // The id field can be reached for every colour, seated or not. An unseated colour has
            // an empty text there and not a missing value, so the pointer can be dereferenced in
            // each round.
            EXPECT_EQ(*m.playerObjectIdField(color), isSeated ? "id" + color : "") << color;
            if (isSeated) {
                EXPECT_EQ(m.players.at(color).challengeAccepted, color == c.first) << color;
            }
        }
    }
}

TEST(NewWithPlayersAndOptions, PassAndPlayAcceptsForTheColourToMoveAndSeatsWithoutIds) {
    platform::ManualClock clock;
    // Neither seat has an object id, as when several people share one device.
    std::map<std::string, MatchPlayer> s = {{red, seat(red, "Ann")}, {green, seat(green, "Bob")}};
    MatchOptions o;
    o.firstTurnPlayerColor = green;
    // With no logged-in name there is no seat to match by username, so acceptance goes to the
    // colour that moves first, Green.
    const MatchState m = MatchState::newWithPlayersAndOptions(s, o, clock, std::nullopt);
    EXPECT_EQ(m.game(1)->currentPlayerColor, green);
    EXPECT_TRUE(m.players.at(green).challengeAccepted);
    EXPECT_FALSE(m.players.at(red).challengeAccepted);
    // Red is seated without an id and Blue is not seated at all, yet both fields hold the same
    // empty text. The id field alone therefore cannot tell whether a colour is playing.
    EXPECT_EQ(m.redPlayerObjectId, "");
    EXPECT_EQ(m.bluePlayerObjectId, "");
    EXPECT_FALSE(m.matchCreatorUsername.has_value());
}

TEST(NextPlayer, SkipsEmptyColoursAndNeverAnswersItself) {
    struct Case {
        Colors seated;
        std::string toMove;
        std::optional<std::string> next;
    };
    // The search follows the cycle Red, Yellow, Blue, Green from the colour to move and stops at
    // the first seated one. With Red, Blue and Green seated, Red passes over Yellow to Blue, and
    // Green wraps round to Red. Coming back to the starting colour counts as no next player.
    const std::vector<Case> cases = {
        {{red, blue, green}, red, blue},
        {{red, blue, green}, green, red},
        {{red, blue, green}, blue, green},
        {{red, yellow, blue, green}, green, red},
        {{yellow, green}, yellow, green},
        {{yellow, green}, green, yellow},
        {{blue}, blue, std::nullopt},         // one seat: no next player
        {{red, blue}, "Purple", std::nullopt},  // not a colour
        {{red, blue}, green, red},            // an unseated colour to move still passes on
    };
    GameManager manager;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toMove);
        platform::ManualClock clock;
        MatchState m = MatchState::create(clock);
        // The whole map is replaced because create() leaves an entry for all four colours, and the
        // empty ones would blur which seats are taken.
        m.players = seats(c.seated);
        m.game(1)->currentPlayerColor = c.toMove;
        EXPECT_EQ(manager.nextPlayerColorForMatchState(m, std::nullopt), c.next);
    }
}

TEST(NextPlayer, ReadsTheLoggedInPlayersCurrentGameOnline) {
    platform::ManualClock clock;
    MatchState m = MatchState::create(clock);
    m.matchType = turnBasedPlay;
    m.players = seats({red, blue, green});
    // Three seats go with three games, so the fourth one from create() is removed.
    m.games.erase("4");
    // Blue is in game 2 while the match itself is still at game 1. The two games have different
    // colours to move, so the answer shows which was read: Green to move in game 2 gives Red, Red
    // to move in game 1 skips Yellow and gives Blue.
    m.players[blue].gameNumberInProgress = 2;
    m.game(1)->currentPlayerColor = red;
    m.game(2)->currentPlayerColor = green;
    GameManager manager;
    EXPECT_EQ(manager.nextPlayerColorForMatchState(m, std::string("user") + blue), red);
    EXPECT_EQ(manager.nextPlayerColorForMatchState(m, std::nullopt), blue);  // the match's own game 1
}

TEST(GameNumberRules, CurrentGameIsClampedOnlineAndTheMatchsOwnOtherwise) {
    platform::ManualClock clock;
    MatchState m = MatchState::create(clock);
    m.matchType = turnBasedPlay;
    m.players = seats({red, blue, green});
    m.games.erase("4");
    // The match's own number, 2, differs from both ends of the clamp, 1 and 3, so each answer
    // below can come from one source only.
    m.gameNumberInProgress = 2;
    const std::optional<std::string> me = std::string("user") + red;
    // Zero lies below the first game and is raised to 1. Five lies above the three games left and
    // is lowered to 3. The answer is text because the games are keyed by text.
    m.players[red].gameNumberInProgress = 0;
    EXPECT_EQ(currentGameNo(m, me), "1");
    m.players[red].gameNumberInProgress = 5;
    EXPECT_EQ(currentGameNo(m, me), "3");
    // A name without a seat has no game number of its own, so the match's number is used, and the
    // colour lookup answers with nothing.
    EXPECT_EQ(currentGameNo(m, std::string("stranger")), "2");
    EXPECT_EQ(theLoggedInPlayerColor(m, std::string("stranger")), std::nullopt);
    EXPECT_EQ(theLoggedInPlayerColor(m, me), red);

    // The same match and the same name now give another colour: in pass-and-play the seat follows
    // the turn, here Green in the match's own game 2.
    m.matchType = passAndPlay;
    m.game(2)->currentPlayerColor = green;
    EXPECT_EQ(theLoggedInPlayerColor(m, me), green);  // the colour to move, whoever is logged in
}

TEST(GameNumberRules, TurnOfAnUnseatedColourFallsBackToTheFirstPlayer) {
    platform::ManualClock clock;
    MatchState m = MatchState::create(clock);
    // Yellow is left without a seat on purpose, so the turn set below points at a colour nobody
    // plays.
    m.players = seats({red, green});
    m.game(1)->firstTurnPlayer = red;
    m.game(1)->currentPlayerColor = yellow;
    // This lookup also changes the match: it writes the first player back as the colour to move.
    // The order of the two checks matters, since the second one sees the value only after this
    // call. A caller must therefore expect the record to differ afterwards.
    EXPECT_EQ(thePlayerColorWhoseTurnItIs(m, std::nullopt), red);
    EXPECT_EQ(m.game(1)->currentPlayerColor, red);
}

TEST(TotalScores, ScoresStoredAsTextAddUpAsNumbers) {
    // Red is 12 + 5 = 17, from a text and a float. Blue is 3 - 4 = -1, so a sign in the text
    // counts. Green is 7 despite the blanks round the digit.
    const auto m = MatchState::fromJsonText(R"({
        "games": {
            "1": {"Red": {"score": "12", "winMessageShown": false}, "Blue": {"score": 3}},
            "2": {"Red": {"score": 5.0}, "Blue": {"score": "-4"}, "Green": {"score": " 7 "}}
        }})");
    ASSERT_TRUE(m.has_value());
    const auto totals = MatchState::totalScoresForMatch(*m);
    // Yellow has no score anywhere in the input, yet it is in the totals with 0; callers can use
    // at() for any of the four colours.
    EXPECT_EQ(totals.size(), 4U);
    EXPECT_EQ(totals.at(red), 17);
    EXPECT_EQ(totals.at(blue), -1);
    EXPECT_EQ(totals.at(green), 7);
    EXPECT_EQ(totals.at(yellow), 0);
    // The score came in as the text "12" and goes out as a whole number, so reading and writing a
    // record normalises it.
    EXPECT_TRUE(m->toJson()["games"]["1"]["Red"]["score"].is_number_integer());
}

TEST(TotalScores, OnlyGamesOneToTheNumberOfGamesCount) {
    // Games are reached by counting up from 1, not by going through the stored keys. The 1000
    // points under key "7" therefore stay out, and Red has 12 + 5 = 17.
    const auto m = MatchState::fromJsonText(
        R"({"games": {"1": {"Red": {"score": "12"}}, "2": {"Red": {"score": 5}}, "7": {"Red": {"score": 1000}}}})");
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(MatchState::totalScoresForMatch(*m).at(red), 17);
}

TEST(GenerateMatchObjectId, Md5OfDeviceIdAndUnixTimeInHex) {
    platform::ManualClock clock(1'700'000'000);
    // The exact digest pins the text that is hashed: another order or separator of device id and
    // time would change it. The time counts in whole seconds, so the same device in the same
    // second gets the same id.
    EXPECT_EQ(MatchState::generateMatchObjectId("device-1", clock), "cd452217b5616b62077bb6012eff03d7");
    // One second is the smallest step that changes the hashed time.
    clock.advance(std::chrono::seconds(1));
    const std::string next = MatchState::generateMatchObjectId("device-1", clock);
    EXPECT_EQ(next.size(), 32U);
    EXPECT_NE(next, "cd452217b5616b62077bb6012eff03d7");
}

TEST(MatchStateJson, RoundTripKeepsUnknownFieldsEmptyListsAndMapsAndWholeNumbers) {
    // Extra fields are planted at several depths: in the record, in a seat, in a game and inside a
    // colour's score. Some hold an empty list or map, whose kind must survive too. lastSaved is a
    // float here to show that it comes back whole.
    const json stored = json::parse(R"({
        "objectId": "abc123", "matchCreated": 1700000000, "lastSaved": 1700000500.0,
        "boardSize": 15, "maxGuesses": 999999, "maxDays": 3, "matchOver": false, "challengesSent": true,
        "matchType": "turnBasedPlay", "matchCreatorUsername": "ann", "gameNumberInProgress": 2,
        "previousMoveWasMadeInGameNo": 2, "winners": [], "inGameChatObjectId": "chat1",
        "bluePlayerObjectId": "", "greenPlayerObjectId": "", "redPlayerObjectId": "u1", "yellowPlayerObjectId": "u2",
        "pushMessage": "ann played CAT", "recentlyPlayedTileKeyArrayWithAnimationIndex": {"999": 999},
        "recentlyPlayedWordScoringZone": "none",
        "ACL": {"u1": {"read": true, "write": true}},
        "newerClientField": [1, {"x": []}],
        "players": {
            "Red": {"username": "ann", "objectId": "u1", "color": "Red", "challengeAccepted": true,
                    "gameNumberInProgress": 2, "deviceType": "android", "devicePushId": "inst1",
                    "wantsChatMessages": true, "avatar": "a.png"},
            "Yellow": {"username": "bob", "objectId": "u2", "color": "Yellow", "challengeAccepted": false,
                       "gameNumberInProgress": 1}
        },
        "games": {
            "1": {"Red": {"score": 10, "winMessageShown": true, "bonus": 1}, "Yellow": {"score": 4, "winMessageShown": false},
                  "Blue": {"score": 0, "winMessageShown": false}, "Green": {"score": 0, "winMessageShown": false},
                  "gameOver": true, "firstTurnPlayer": "Red", "currentPlayerColor": "Yellow", "racksSaved": true,
                  "tileInfo": {"101": {"rki": 1, "apl": true, "isz": false, "wdk": false, "loc": "board", "row": 11, "col": 12, "z": 0},
                               "151": {"rki": 3, "apl": false, "isz": false, "wdk": false, "loc": "rack"}},
                  "winners": ["ann"], "numberOfWordsOnBoard": 1, "endGameMessage": "ann has won", "note": {}},
            "2": {"Red": {"score": 0, "winMessageShown": false}, "Yellow": {"score": 0, "winMessageShown": false},
                  "Blue": {"score": 0, "winMessageShown": false}, "Green": {"score": 0, "winMessageShown": false},
                  "gameOver": false, "firstTurnPlayer": "Yellow", "currentPlayerColor": "Yellow", "racksSaved": false,
                  "tileInfo": {}, "winners": [], "numberOfWordsOnBoard": 0, "endGameMessage": ""}
        }})");
    std::string error;
    const auto m = MatchState::fromJson(stored, &error);
    ASSERT_TRUE(m.has_value()) << error;
    EXPECT_EQ(m->lastSaved, 1'700'000'500);
    EXPECT_EQ(m->players.at(red).deviceType, "android");
    EXPECT_EQ(m->game(1)->tileInfo.at("101").row, 11);
    // A tile on the rack has no row. It must stay empty and not become 0, or writing the record
    // would add a position that was never stored.
    EXPECT_FALSE(m->game(1)->tileInfo.at("151").row.has_value());

    const json written = m->toJson();
    // Everything comes back, the one float written as a whole number.
    json expected = stored;
    expected["lastSaved"] = 1700000500;
    EXPECT_EQ(written, expected) << written.dump(2);
    // The JSON library treats 1700000500.0 and 1700000500 as equal, so the comparison above would
    // pass with a float as well. Only this check shows that a whole number was written.
    EXPECT_TRUE(written["lastSaved"].is_number_integer());
    EXPECT_TRUE(written["winners"].is_array());
    EXPECT_TRUE(written["games"]["2"]["tileInfo"].is_object());
    EXPECT_TRUE(written["games"]["2"]["winners"].is_array());
    EXPECT_TRUE(written["games"]["1"]["note"].is_object());
    EXPECT_TRUE(written["newerClientField"][1]["x"].is_array());

    // And the text form reads back to the same record.
    const auto again = MatchState::fromJsonText(m->toJsonText());
    // Stops the test here if the text cannot be read, since the next line dereferences the result.
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *m);
}

TEST(MatchStateJson, NewRecordWritesEmptyCollectionsAsListAndMap) {
    platform::ManualClock clock;
    const json j = MatchState::create(clock).toJson();
    EXPECT_TRUE(j["winners"].is_array());
    EXPECT_TRUE(j["games"]["1"]["tileInfo"].is_object());
    EXPECT_TRUE(j["games"]["1"]["winners"].is_array());
    EXPECT_TRUE(j["matchCreated"].is_number_integer());
    // Unset optional fields are left out and not written as null. contains() is needed because
    // operator[] on a constant JSON object requires the key to exist.
    EXPECT_FALSE(j.contains("objectId"));
    EXPECT_FALSE(j.contains("pushMessage"));
    // Comparing the whole object shows that an empty seat writes these two fields and nothing
    // else, so no blank username, id or colour appears.
    EXPECT_EQ(j["players"]["Blue"], json::parse(R"({"challengeAccepted": false, "gameNumberInProgress": 1})"));
}

TEST(MatchStateJson, MalformedAndPartialInputNeverCrashes) {
    std::string error;
    // Text that breaks off in mid-value gives an empty result and a message; the parser's
    // exception does not reach the caller.
    EXPECT_FALSE(MatchState::fromJsonText("{\"objectId\": ", &error).has_value());
    EXPECT_FALSE(error.empty());
    // Cleared so that the next message can only come from the next call.
    error.clear();
    // This is valid JSON, but a record must be an object at its top level.
    EXPECT_FALSE(MatchState::fromJsonText("[1, 2]", &error).has_value());
    EXPECT_FALSE(error.empty());
    // The error argument may be omitted, also when reading fails.
    EXPECT_FALSE(MatchState::fromJsonText("").has_value());

    // Wrong kinds take the defaults; an unreadable optional field is kept as it was.
    const auto m = MatchState::fromJsonText(R"({
        "boardSize": "13", "maxDays": {"x": 1}, "matchOver": "true", "winners": "ann",
        "pushMessage": 42, "players": {"Red": "not a seat", "Blue": {"challengeAccepted": 1}},
        "games": {"1": {"Red": {"score": "abc"}, "tileInfo": {"5": 3, "6": {"loc": "rack", "rki": "2"}}}, "2": []}
    })");
    ASSERT_TRUE(m.has_value());
    // Text that holds a number is converted, whereas an object in place of a number gives the
    // default, 5 for maxDays.
    EXPECT_EQ(m->boardSize, 13);
    EXPECT_EQ(m->maxDays, 5);
    EXPECT_TRUE(m->matchOver);
    // A single name is not turned into a list of one; the wrong kind gives an empty list.
    EXPECT_TRUE(m->winners.empty());
    EXPECT_FALSE(m->pushMessage.has_value());
    // A seat that is not an object is dropped altogether: Red disappears and Blue, with one
    // readable field, remains. Games follow the same rule, so the list under "2" leaves one game.
    EXPECT_EQ(m->players.size(), 1U);
    EXPECT_TRUE(m->players.at(blue).challengeAccepted);
    EXPECT_EQ(m->numberOfGames(), 1);
    const MatchGame& g = *m->game(1);
    EXPECT_EQ(g.scoreOf(red), 0);
    EXPECT_EQ(g.scoreOf(green), 0);  // a missing colour entry is there with its defaults
    EXPECT_EQ(g.firstTurnPlayer, blue);
    // Tile "5" is a bare number and is dropped, while tile "6" is kept and its rki text "2" read
    // as a number.
    EXPECT_EQ(g.tileInfo.size(), 1U);
    EXPECT_EQ(g.tileInfo.at("6").rki, 2);
    EXPECT_EQ(m->toJson()["pushMessage"], 42);  // kept, since nothing set it
}

TEST(MatchOptionsJson, RoundTrip) {
    MatchOptions o;
    o.firstTurnPlayerColor = yellow;
    o.matchType = turnBasedPlay;
    o.boardSize = 15;
    o.maxGuesses = 5;
    o.maxDays = 4;
    o.matchCreatorUsername = "ann";
    // A key without a member of its own travels in extra. It is an empty list because that is the
    // value most easily turned into null or a map on the way.
    o.extra["later"] = json::array();
    const MatchOptions back = MatchOptions::fromJson(o.toJson());
    EXPECT_EQ(back, o);
    EXPECT_TRUE(o.toJson()["later"].is_array());
}

TEST(SavedMatchState, ConvertsNumbersAndReadsMatchOverAsOne) {
    // A null pointer means there is no saved match and gives an empty result.
    EXPECT_FALSE(MatchState::newMatchStateFromSavedMatchState(nullptr).has_value());
    // The numbers are stored as text here and matchOver as 1, the form this reader expects in
    // place of true.
    const json saved = json::parse(R"({"objectId": "x", "matchType": "passAndPlay", "matchCreated": "1700000000",
        "lastSaved": "1700000100", "boardSize": "9", "maxGuesses": "3", "maxDays": "4", "matchOver": 1,
        "winners": ["a"], "redPlayerObjectId": "", "players": {"Red": {"username": "a", "color": "Red"}},
        "games": {"1": {"Red": {"score": 2}}}})");
    const auto m = MatchState::newMatchStateFromSavedMatchState(&saved);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->matchCreated, 1'700'000'000);
    EXPECT_EQ(m->lastSaved, 1'700'000'100);
    EXPECT_EQ(m->boardSize, 9);
    EXPECT_EQ(m->maxGuesses, 3);
    EXPECT_EQ(m->maxDays, 4);
    EXPECT_TRUE(m->matchOver);
    EXPECT_EQ(m->game(1)->scoreOf(red), 2);
    // Only matchOver differs in this copy. The reader accepts the number 1 and nothing looser, so
    // true gives a match that is not over, whereas fromJson takes even the text "true".
    json notOne = saved;
    notOne["matchOver"] = true;
    EXPECT_FALSE(MatchState::newMatchStateFromSavedMatchState(&notOne)->matchOver);
}

}  // namespace
}  // namespace wd

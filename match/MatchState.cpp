/*
 * Builds new matches, reads and writes whole match records as JSON and answers lookups by game
 * number and colour. create sets up four empty seats and four games, and newWithPlayersAndOptions
 * lays the chosen options and seats over that and trims the games. fromJson and toJson are a pair
 * that preserves unknown fields through extra, while newMatchStateFromSavedMatchState reads a
 * smaller set of fields from a saved record. Seats are keyed by colour, and games by their number
 * as text, from "1".
 */
#include "match/MatchState.h"

#include <memory>

#include <openssl/evp.h>

#include "core/PlayerOrder.h"
#include "match/GameNumberRules.h"
#include "match/JsonFields.h"
#include "platform/JsonParse.h"

namespace wd {

using json_fields::RecordReader;

namespace {

// One game for each of the four colours; a match with fewer seats drops the surplus later.
constexpr int kGamesOfANewMatch = 4;

// Seats and games are objects keyed by text; entries that are no object are left out.
template <class Record>
std::map<std::string, Record> recordMap(const nlohmann::json* object) {
    // A missing object gives an empty map, so callers can pass the result of objectField without
    // testing it.
    std::map<std::string, Record> map;
    if (object == nullptr) return map;
    for (auto it = object->begin(); it != object->end(); ++it)
        if (it->is_object()) map.emplace_hint(map.end(), it.key(), Record::fromJson(*it));
    return map;
}

template <class Record>
nlohmann::json recordMapToJson(const std::map<std::string, Record>& map) {
    // The counterpart of recordMap. Both maps are sorted by text key, which makes the hint at the
    // end correct for each entry.
    nlohmann::json out = nlohmann::json::object();
    auto& members = out.get_ref<nlohmann::json::object_t&>();
    for (const auto& [key, record] : map) members.emplace_hint(members.end(), key, record.toJson());  // in key order
    return out;
}

// Gives the MD5 digest as 32 lowercase hex digits, or an empty string when a digest step fails.
std::string md5Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The unique_ptr frees the context on both the early and the normal return.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The || chain stops at the first step that fails, so no step runs on a context that was not
    // set up.
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return {};
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first: 0xa7 becomes "a7".
        hex.push_back(hexDigits[digest[i] >> 4]);
        hex.push_back(hexDigits[digest[i] & 0x0f]);
    }
    return hex;
}

}  // namespace

// The clock is passed in, so the caller decides what time the match gets. Every seat starts
// without a name or id, and both time stamps start equal.
MatchState MatchState::create(const platform::Clock& clock, const MatchDefaults& defaults) {
    MatchState m;
    m.matchCreated = clock.unixTime();
    m.lastSaved = m.matchCreated;
    m.boardSize = defaults.boardSize;
    m.maxGuesses = defaults.maxGuesses;
    m.maxDays = defaults.maxDays;
    MatchPlayer emptySeat;
    emptySeat.challengeAccepted = false;
    emptySeat.gameNumberInProgress = 1;
    // Takes the addresses of the colour constants so that the loop does not copy the strings.
    for (const auto* color : {&blue, &green, &red, &yellow}) m.players[*color] = emptySeat;
    for (int n = 1; n <= kGamesOfANewMatch; ++n) m.games[std::to_string(n)] = MatchGame{};
    return m;
}

MatchState MatchState::newWithPlayersAndOptions(std::map<std::string, MatchPlayer> players,
                                                 const MatchOptions& options, const platform::Clock& clock,
                                                 const std::optional<std::string>& loggedInUsername,
                                                 const MatchDefaults& defaults) {
    // Starts from the plain defaults; the options then replace the board size, guesses and days.
    MatchState m = create(clock, defaults);
    m.matchCreated = clock.unixTime();
    m.boardSize = options.boardSize;
    m.maxGuesses = options.maxGuesses;
    m.maxDays = options.maxDays;
    m.matchType = options.matchType;
    m.matchCreatorUsername = options.matchCreatorUsername;
    // Keeps its effect only when the loop below gives game 1 to nobody; otherwise that loop sets
    // the mover again.
    m.games["1"].currentPlayerColor = options.firstTurnPlayerColor;

    m.players = std::move(players);
    // Leaves as many games as seats: three seats keep games 1 to 3, two seats keep 1 and 2. Other
    // counts keep all four.
    if (m.players.size() == 3) m.games.erase("4");
    if (m.players.size() == 2) {
        m.games.erase("3");
        m.games.erase("4");
    }

    // The first players of the games follow the turn-order list; colours without a seat are passed over.
    const int numberOfGames = m.numberOfGames();
    // Moves on only when a seated colour is found, so game numbers have no gaps. If the list began
    // Blue, Yellow, Red and Yellow had no seat, Blue would start game 1 and Red game 2.
    int k = 1;
    for (const auto& color : playerOrderByColorAndNumberOfPlayers(options.firstTurnPlayerColor, numberOfGames)) {
        // The bound on k also matters because games[...] would create a game for a number past the
        // last one.
        if (k > numberOfGames || !m.players.contains(color)) continue;
        MatchGame& g = m.games[std::to_string(k)];
        g.firstTurnPlayer = color;
        g.currentPlayerColor = color;
        ++k;
    }

    // Every colour's id field gets a value here: the seat's objectId, or an empty string for a
    // free seat or one without an id. The field pointer needs no null test, as each of the four
    // colours has a field.
    for (const auto& color : allColors) {
        const MatchPlayer* seat = m.player(color);
        *m.playerObjectIdField(color) = seat && seat->objectId ? *seat->objectId : std::string();
    }

    // The logged-in player's own seat needs no acceptance. When no colour is found for that user,
    // the flags stay as passed in.
    if (const auto mover = theLoggedInPlayerColor(m, loggedInUsername))
        if (auto it = m.players.find(*mover); it != m.players.end()) it->second.challengeAccepted = true;
    return m;
}

// The id depends on nothing but the device and the clock value, so the same pair gives the same id
// again.
std::string MatchState::generateMatchObjectId(std::string_view deviceIdentifier, const platform::Clock& clock) {
    std::string text(deviceIdentifier);
    text += std::to_string(clock.unixTime());
    return md5Hex(text);
}

std::map<std::string, int> MatchState::totalScoresForMatch(const MatchState& match) {
    std::map<std::string, int> totals;
    // Puts all four colours in the result at 0, so a colour that never scored is still there.
    for (const auto& color : allColors) totals[color] = 0;
    // Blue with 10 in game 1 and 7 in game 2 totals 17. A number without a game is skipped.
    for (int n = 1; n <= match.numberOfGames(); ++n)
        if (const MatchGame* g = match.game(n))
            for (const auto& color : allColors) totals[color] += g->scoreOf(color);
    return totals;
}

// Unlike fromJson it gives no error text and does not keep extra, the revision or the last move,
// so a record read here does not write back in full.
std::optional<MatchState> MatchState::newMatchStateFromSavedMatchState(const nlohmann::json* saved) {
    if (saved == nullptr || !saved->is_object()) return std::nullopt;
    MatchState m;
    RecordReader r(*saved);
    m.objectId = r.stringField("objectId");
    m.matchType = r.stringField("matchType").value_or(m.matchType);
    m.players = recordMap<MatchPlayer>(r.objectField("players"));
    m.winners = r.stringListField("winners").value_or(std::vector<std::string>{});
    m.bluePlayerObjectId = r.stringField("bluePlayerObjectId");
    m.greenPlayerObjectId = r.stringField("greenPlayerObjectId");
    m.redPlayerObjectId = r.stringField("redPlayerObjectId");
    m.yellowPlayerObjectId = r.stringField("yellowPlayerObjectId");
    m.games = recordMap<MatchGame>(r.objectField("games"));
    m.matchCreated = r.integerField("matchCreated");
    m.lastSaved = r.integerField("lastSaved");
    m.boardSize = r.intField("boardSize").value_or(m.boardSize);
    m.maxGuesses = r.intField("maxGuesses").value_or(m.maxGuesses);
    m.maxDays = r.intField("maxDays").value_or(m.maxDays);
    // Here the flag is read as a number and only 1 means the match is over; a missing field counts
    // as not over.
    m.matchOver = json_fields::readInteger(json_fields::member(*saved, "matchOver")) == 1;
    return m;
}

// A non-object is refused, with the reason put in error when the caller passed one. Inside an
// object, wrong or missing fields do not fail the read.
std::optional<MatchState> MatchState::fromJson(const nlohmann::json& j, std::string* error) {
    if (!j.is_object()) {
        if (error) *error = "a match record must be a JSON object";
        return std::nullopt;
    }
    MatchState m;
    RecordReader r(j);
    m.objectId = r.stringField("objectId");
    m.matchCreated = r.integerField("matchCreated");
    m.lastSaved = r.integerField("lastSaved");
    m.boardSize = r.intField("boardSize").value_or(m.boardSize);
    m.maxGuesses = r.intField("maxGuesses").value_or(m.maxGuesses);
    m.maxDays = r.intField("maxDays").value_or(m.maxDays);
    m.matchOver = r.boolField("matchOver").value_or(false);
    m.challengesSent = r.boolField("challengesSent").value_or(false);
    m.matchType = r.stringField("matchType").value_or(m.matchType);
    m.matchCreatorUsername = r.stringField("matchCreatorUsername");
    // A record without the field is taken to be in game 1, while previousMoveWasMadeInGameNo stays
    // absent, which means no move is recorded.
    m.gameNumberInProgress = r.intField("gameNumberInProgress").value_or(1);
    m.previousMoveWasMadeInGameNo = r.intField("previousMoveWasMadeInGameNo");
    m.winners = r.stringListField("winners").value_or(std::vector<std::string>{});
    m.inGameChatObjectId = r.stringField("inGameChatObjectId");
    m.bluePlayerObjectId = r.stringField("bluePlayerObjectId");
    m.greenPlayerObjectId = r.stringField("greenPlayerObjectId");
    m.redPlayerObjectId = r.stringField("redPlayerObjectId");
    m.yellowPlayerObjectId = r.stringField("yellowPlayerObjectId");
    m.pushMessage = r.stringField("pushMessage");
    m.recentlyPlayedTileKeyArrayWithAnimationIndex =
        r.take("recentlyPlayedTileKeyArrayWithAnimationIndex", json_fields::readIntMap);
    m.recentlyPlayedWordScoringZone = r.stringField("recentlyPlayedWordScoringZone");
    m.players = recordMap<MatchPlayer>(r.objectField("players"));
    m.games = recordMap<MatchGame>(r.objectField("games"));
    m.createdAt = r.stringField("createdAt");
    m.updatedAt = r.stringField("updatedAt");
    m.revision = r.integerField("revision");
    // The text is kept beside the parsed kind, because reading the field takes it out of what
    // rest() returns.
    const auto kind = r.stringField("lastMoveKind");
    if (kind) m.lastMoveKind = moveKindFromText(*kind);
    m.extra = r.rest();
    // extra may still be null at this point; nlohmann::json turns a null into an object on this
    // kind of access.
    if (kind && !m.lastMoveKind) m.extra["lastMoveKind"] = *kind;  // a kind of a later version stays
    return m;
}

std::optional<MatchState> MatchState::fromJsonText(std::string_view text, std::string* error) {
    nlohmann::json j = platform::parseJson(text);
    // A parse failure arrives as a discarded value, which has to be caught before fromJson so that
    // it gets its own error text.
    if (j.is_discarded()) {
        if (error) *error = "the match record is not valid JSON";
        return std::nullopt;
    }
    return fromJson(j, error);
}

nlohmann::json MatchState::toJson() const {
    using json_fields::putIfSet;
    // Known fields are written over extra, so a member's current value beats an unknown field of
    // the same name.
    nlohmann::json out = extra.is_object() ? extra : nlohmann::json::object();
    putIfSet(out, "objectId", objectId);
    putIfSet(out, "matchCreated", matchCreated);
    putIfSet(out, "lastSaved", lastSaved);
    out["boardSize"] = boardSize;
    out["maxGuesses"] = maxGuesses;
    out["maxDays"] = maxDays;
    out["matchOver"] = matchOver;
    out["challengesSent"] = challengesSent;
    out["matchType"] = matchType;
    putIfSet(out, "matchCreatorUsername", matchCreatorUsername);
    out["gameNumberInProgress"] = gameNumberInProgress;
    putIfSet(out, "previousMoveWasMadeInGameNo", previousMoveWasMadeInGameNo);
    out["winners"] = json_fields::stringList(winners);
    putIfSet(out, "inGameChatObjectId", inGameChatObjectId);
    putIfSet(out, "bluePlayerObjectId", bluePlayerObjectId);
    putIfSet(out, "greenPlayerObjectId", greenPlayerObjectId);
    putIfSet(out, "redPlayerObjectId", redPlayerObjectId);
    putIfSet(out, "yellowPlayerObjectId", yellowPlayerObjectId);
    putIfSet(out, "pushMessage", pushMessage);
    // An absent map leaves the field out, whereas an empty one is written as {}, so the two stay
    // distinct.
    if (recentlyPlayedTileKeyArrayWithAnimationIndex) {
        nlohmann::json order = nlohmann::json::object();
        for (const auto& [key, index] : *recentlyPlayedTileKeyArrayWithAnimationIndex) order[key] = index;
        out["recentlyPlayedTileKeyArrayWithAnimationIndex"] = std::move(order);
    }
    putIfSet(out, "recentlyPlayedWordScoringZone", recentlyPlayedWordScoringZone);
    out["players"] = recordMapToJson(players);
    out["games"] = recordMapToJson(games);
    putIfSet(out, "createdAt", createdAt);
    putIfSet(out, "updatedAt", updatedAt);
    putIfSet(out, "revision", revision);
    // When a kind is set it replaces any unknown text that fromJson kept in extra; when none is
    // set, that text is written back unchanged.
    if (lastMoveKind) out["lastMoveKind"] = std::string(moveKindText(*lastMoveKind));
    return out;
}

// Uses find so that asking for a missing game does not create it. The pointer leads into the map
// and holds until that game is erased or the map is replaced.
MatchGame* MatchState::game(int number) {
    const auto it = games.find(std::to_string(number));
    return it == games.end() ? nullptr : &it->second;
}

const MatchGame* MatchState::game(int number) const {
    const auto it = games.find(std::to_string(number));
    return it == games.end() ? nullptr : &it->second;
}

const MatchPlayer* MatchState::player(const std::string& color) const {
    const auto it = players.find(color);
    return it == players.end() ? nullptr : &it->second;
}

// Hands out the member itself, so callers can write the id as well as read it. Any text other than
// the four colours gives nullptr.
std::optional<std::string>* MatchState::playerObjectIdField(std::string_view color) {
    if (color == blue) return &bluePlayerObjectId;
    if (color == green) return &greenPlayerObjectId;
    if (color == red) return &redPlayerObjectId;
    if (color == yellow) return &yellowPlayerObjectId;
    return nullptr;
}

}  // namespace wd

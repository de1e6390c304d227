#pragma once
// The match record, stored whole as a backend "Games" object (online) or as JSON
// in the local store (pass-and-play), with its constructors and per-colour totals.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Constants.h"
#include "match/MatchDefaults.h"
#include "match/MatchGame.h"
#include "match/MatchOptions.h"
#include "match/MatchPlayer.h"
#include "match/MoveKind.h"
#include "platform/Clock.h"

namespace wd {

struct MatchState {
    std::optional<std::string> objectId;
    std::optional<std::int64_t> matchCreated;  // Unix seconds
    std::optional<std::int64_t> lastSaved;     // Unix seconds; starts the current move's clock
    int boardSize = MatchDefaults{}.boardSize;
    int maxGuesses = MatchDefaults{}.maxGuesses;
    int maxDays = MatchDefaults{}.maxDays;
    bool matchOver = false;
    bool challengesSent = false;
    std::string matchType = passAndPlay;
    std::optional<std::string> matchCreatorUsername;
    int gameNumberInProgress = 1;
    std::optional<int> previousMoveWasMadeInGameNo = 1;
    std::vector<std::string> winners;
    std::optional<std::string> inGameChatObjectId;
    std::optional<std::string> bluePlayerObjectId, greenPlayerObjectId, redPlayerObjectId, yellowPlayerObjectId;
    std::optional<std::string> pushMessage;
    // Tile key as text → animation order from 1; {"999": 999} when the last action laid no tiles.
    std::optional<std::map<std::string, int>> recentlyPlayedTileKeyArrayWithAnimationIndex;
    std::optional<std::string> recentlyPlayedWordScoringZone;  // "top", "bottom", "left", "right", "none"
    std::map<std::string, MatchPlayer> players;                // colour → seat
    std::map<std::string, MatchGame> games;                    // "1".."N" → game
    std::optional<std::string> createdAt, updatedAt;           // the backend's own time stamps
    // The backend's count of the saves that landed (0 at creation): a save carries the
    // revision of the copy it was made from and is refused when the stored one differs.
    std::optional<std::int64_t> revision;
    std::optional<MoveKind> lastMoveKind;  // what the last event was (pushMessage tells it in words)
    nlohmann::json extra;  // fields this version does not know (null when none)

    // MatchState:new: the defaults, four empty seats and four games started by Blue.
    [[nodiscard]] static MatchState create(const platform::Clock& clock, const MatchDefaults& defaults = {});

    // The new match for the given seats (colour → seat); `loggedInUsername` names the
    // online seat whose challenge counts as accepted.
    [[nodiscard]] static MatchState newWithPlayersAndOptions(std::map<std::string, MatchPlayer> players,
                                                             const MatchOptions& options,
                                                             const platform::Clock& clock,
                                                             const std::optional<std::string>& loggedInUsername,
                                                             const MatchDefaults& defaults = {});

    // The id of a new pass-and-play match: MD5, as 32 lower-case hex digits, of the
    // device identifier followed by the current Unix time in whole seconds.
    [[nodiscard]] static std::string generateMatchObjectId(std::string_view deviceIdentifier,
                                                           const platform::Clock& clock);

    // Each of the four colours' scores summed over games "1" to the number of games.
    [[nodiscard]] static std::map<std::string, int> totalScoresForMatch(const MatchState& match);

    // A record copied from the flat saved form (numbers may be text; matchOver true
    // exactly when the saved value is 1); none when given none or no object.
    [[nodiscard]] static std::optional<MatchState> newMatchStateFromSavedMatchState(const nlohmann::json* saved);

    // The record read from its JSON object; none with `error` set when it is no object.
    // Missing or unreadable fields take the defaults; unknown ones are kept in `extra`.
    [[nodiscard]] static std::optional<MatchState> fromJson(const nlohmann::json& j, std::string* error = nullptr);
    [[nodiscard]] static std::optional<MatchState> fromJsonText(std::string_view text, std::string* error = nullptr);
    [[nodiscard]] nlohmann::json toJson() const;
    [[nodiscard]] std::string toJsonText() const { return toJson().dump(); }

    // The game under its number, or none.
    [[nodiscard]] MatchGame* game(int number);
    [[nodiscard]] const MatchGame* game(int number) const;
    [[nodiscard]] int numberOfGames() const { return static_cast<int>(games.size()); }
    // The seat of a colour, or none.
    [[nodiscard]] const MatchPlayer* player(const std::string& color) const;
    // The id field of a colour (bluePlayerObjectId, ...); none for a text that is no colour.
    [[nodiscard]] std::optional<std::string>* playerObjectIdField(std::string_view color);

    friend bool operator==(const MatchState&, const MatchState&) = default;
};

}  // namespace wd

#pragma once
// Which game of a match is in play on this device and which colour this device plays.
// They read the logged-in user's username, handed in by the caller (none: nobody).
#include <optional>
#include <string>

#include "match/MatchState.h"

namespace wd {

// The key of the game in play: online the user's seat's gameNumberInProgress, raised
// to 1 and lowered to the number of games; otherwise the match's gameNumberInProgress.
[[nodiscard]] std::string currentGameNo(const MatchState& match, const std::optional<std::string>& loggedInUsername);
[[nodiscard]] int currentGameNoInt(const MatchState& match, const std::optional<std::string>& loggedInUsername);

// Online: the colour of the seat with the user's username, none without one; otherwise
// the colour to move in the current game.
[[nodiscard]] std::optional<std::string> theLoggedInPlayerColor(const MatchState& match,
                                                                const std::optional<std::string>& loggedInUsername);

// The colour to move in the current game; a colour without a seat is first reset in the
// record to the game's firstTurnPlayer. None when the current game is missing.
[[nodiscard]] std::optional<std::string> thePlayerColorWhoseTurnItIs(MatchState& match,
                                                                     const std::optional<std::string>& loggedInUsername);

}  // namespace wd

/*
 * Settles which game of a match counts as current and whose colour applies. Online, the number
 * comes from the user's own seat, so two players can be in different games of one match; otherwise
 * the match holds one number for all. The colour lookups build on that number.
 */
#include "match/GameNumberRules.h"

#include <algorithm>

namespace wd {

namespace {

// The colour of the seat whose username is the user's (read from the seat's `color`).
std::optional<std::string> onlineSeatColor(const MatchState& match, const std::optional<std::string>& username) {
    if (!username) return std::nullopt;
    for (const auto& [key, seat] : match.players)
        if (seat.username && *seat.username == *username) return seat.color.value_or(key);
    // The seat's own colour wins over its map key, which serves only when the seat has none.
    return std::nullopt;
}

}  // namespace

int currentGameNoInt(const MatchState& match, const std::optional<std::string>& loggedInUsername) {
    if (match.matchType == turnBasedPlay) {
        if (const auto color = onlineSeatColor(match, loggedInUsername)) {
            const MatchPlayer* seat = match.player(*color);
            // With 3 games a stored 5 becomes 3 and a 0 becomes 1. With no games the result is 0.
            if (seat && seat->gameNumberInProgress)
                return std::min(std::max(*seat->gameNumberInProgress, 1), match.numberOfGames());
        }
    }
    // Also used online when the user has no seat or the seat has no number; this value is not
    // clamped.
    return match.gameNumberInProgress;
}

std::string currentGameNo(const MatchState& match, const std::optional<std::string>& loggedInUsername) {
    return std::to_string(currentGameNoInt(match, loggedInUsername));
}

std::optional<std::string> theLoggedInPlayerColor(const MatchState& match,
                                                  const std::optional<std::string>& loggedInUsername) {
    if (match.matchType == turnBasedPlay) return onlineSeatColor(match, loggedInUsername);
    const MatchGame* g = match.game(currentGameNoInt(match, loggedInUsername));
    if (g == nullptr) return std::nullopt;
    return g->currentPlayerColor;
}

std::optional<std::string> thePlayerColorWhoseTurnItIs(MatchState& match,
                                                       const std::optional<std::string>& loggedInUsername) {
    MatchGame* g = match.game(currentGameNoInt(match, loggedInUsername));
    if (g == nullptr) return std::nullopt;
    // This writes to the match, so callers must pass the record itself for the reset to last.
    if (!match.players.contains(g->currentPlayerColor)) g->currentPlayerColor = g->firstTurnPlayer;
    return g->currentPlayerColor;
}

}  // namespace wd

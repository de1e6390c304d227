/*
 * Decides who moves next and gives the turn away when it rests on a seat without a username. The
 * repair prefers a player who has not yet started a game and falls back on the next colour in turn
 * order.
 */
#include "core/Constants.h"
#include "match/GameManager.h"
#include "match/GameNumberRules.h"

namespace wd {

namespace {

bool isSeated(const MatchState& match, const std::string& color) {
    const MatchPlayer* seat = match.player(color);
    return seat != nullptr && seat->username && !seat->username->empty();
}

}  // namespace

std::optional<std::string> GameManager::nextPlayerColorForMatchState(
    const MatchState& match, const std::optional<std::string>& loggedInUsername) const {
    const MatchGame* g = match.game(currentGameNoInt(match, loggedInUsername));
    if (g == nullptr) return std::nullopt;
    // The colours form a ring in allColors order: after the last comes the first, and colours
    // missing from players are passed over. The steps stop short of a full circle, so the current
    // colour is never returned.
    for (std::size_t i = 0; i < allColors.size(); ++i) {
        if (allColors[i] != g->currentPlayerColor) continue;
        for (std::size_t step = 1; step < allColors.size(); ++step) {
            const std::string& next = allColors[(i + step) % allColors.size()];
            if (match.players.contains(next)) return next;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// The first such seat in the order of the players map wins; none is returned when each seated
// player has started a game.
std::optional<std::string> GameManager::playerWithoutAFirstTurnForMatchState(const MatchState& match) const {
    for (const auto& [color, seat] : match.players) {
        if (!isSeated(match, color)) continue;
        bool startsAGame = false;
        for (const auto& [key, game] : match.games) startsAGame = startsAGame || game.firstTurnPlayer == color;
        if (!startsAGame) return color;
    }
    return std::nullopt;
}

bool GameManager::repairEmptyTurnForMatchState(MatchState& match) const {
    const auto username = loggedInUsername();
    const auto toMove = thePlayerColorWhoseTurnItIs(match, username);
    if (!toMove || isSeated(match, *toMove)) return false;
    MatchGame* g = match.game(currentGameNoInt(match, username));
    auto taker = playerWithoutAFirstTurnForMatchState(match);
    if (!taker) taker = nextPlayerColorForMatchState(match, username);
    if (g == nullptr || !taker) return false;
    g->currentPlayerColor = *taker;
    // Also recorded as the starter, so the next search counts this player as having had a first
    // turn.
    g->firstTurnPlayer = *taker;
    return true;
}

}  // namespace wd

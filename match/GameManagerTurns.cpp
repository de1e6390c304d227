#include "core/Constants.h"
#include "match/GameManager.h"
#include "match/GameNumberRules.h"

namespace wd {

std::optional<std::string> GameManager::nextPlayerColorForMatchState(
    const MatchState& match, const std::optional<std::string>& loggedInUsername) const {
    const MatchGame* g = match.game(currentGameNoInt(match, loggedInUsername));
    if (g == nullptr) return std::nullopt;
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

}  // namespace wd

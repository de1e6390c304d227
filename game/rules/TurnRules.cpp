/*
 * Holds the decisions for turns without a word as small functions that take counts, keys or the
 * match and return a choice, a text or a delay. Only markMoveWithoutWord writes to the match;
 * acting on the other results is left to the caller.
 */
#include "game/rules/TurnRules.h"

#include <algorithm>
#include <set>

#include "core/TextFormat.h"

namespace wd {

SwapDecision swapDecisionFor(int tilesToSwap, int tilesInBag) {
    // Tested first, so an empty selection with an empty bag is nothing, not a refusal.
    if (tilesToSwap <= 0) return SwapDecision::nothing;
    if (tilesToSwap > tilesInBag) return SwapDecision::refuse;
    return SwapDecision::swap;
}

std::string swapRefusalText(int tilesToSwap, int tilesInBag, const std::string& singular, const std::string& plural) {
    return formatText(tilesInBag == 1 ? singular : plural, {tilesInBag, tilesToSwap});
}

std::vector<int> replacementsForSwap(const std::vector<int>& bagKeys, const std::vector<int>& swappedKeys,
                                     int freeRackSlots, platform::Random& random) {
    const std::set<int> swapped(swappedKeys.begin(), swappedKeys.end());
    std::vector<int> bag;
    for (int key : bagKeys)
        if (!swapped.contains(key)) bag.push_back(key);
    // Capped at the bag's size, so the loop below can always find enough unused positions. With 3
    // free slots and 2 tiles left it draws 2; negative slots count as 0.
    const std::size_t wanted = std::min<std::size_t>(bag.size(), static_cast<std::size_t>(std::max(freeRackSlots, 0)));
    std::vector<int> chosen;
    std::set<std::size_t> taken;
    while (chosen.size() < wanted) {
        const auto r = static_cast<std::size_t>(random.uniformInt(1, static_cast<int>(bag.size()))) - 1;
        // Positions are remembered, not keys; a repeated draw adds nothing and is made again.
        if (!taken.insert(r).second) continue;
        chosen.push_back(bag[r]);
    }
    return chosen;
}

std::string swapPushText(const std::string& pattern, const std::string& mover, int tilesSwapped,
                         const std::string& pluraliser) {
    return formatText(pattern, {mover, tilesSwapped, tilesSwapped > 1 ? pluraliser : std::string()});
}

platform::Millis passDelay(bool tilesPlacedThisTurn, platform::Millis alertViewAnimationTime) {
    return tilesPlacedThisTurn ? passDelayWithTilesOut : alertViewAnimationTime;
}

ForfeitRoute forfeitRouteFor(const MatchState& match) {
    return match.matchType == turnBasedPlay ? ForfeitRoute::sendToAll : ForfeitRoute::passAndHandOver;
}

std::map<std::string, int> noTilesAnimationMap() { return {{"999", 999}}; }

void markMoveWithoutWord(MatchState& match, MoveKind kind) {
    // Overwrites what the last word move left in these fields, so its tiles are not replayed for
    // this turn.
    match.recentlyPlayedWordScoringZone = "none";
    match.recentlyPlayedTileKeyArrayWithAnimationIndex = noTilesAnimationMap();
    match.lastMoveKind = kind;
}

}  // namespace wd

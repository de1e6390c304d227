#pragma once
// The rules of the turns that lay no word: the swap, the pass and the forfeit. What they
// decide, free of the screen: whether a swap goes ahead, which tiles replace the swapped
// ones, how long a pass waits, the push texts, and the fields the saved record carries so
// that other devices replay nothing.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "match/MatchState.h"
#include "match/MoveKind.h"
#include "platform/Clock.h"
#include "platform/Random.h"

namespace wd {

inline constexpr int numberOfTilesAllowedToSwap = 2;

// ---- Swap

enum class SwapDecision {
    nothing,  // no tile in the swap slots: the popover stays open
    refuse,   // more tiles than the bag holds
    swap,
};
[[nodiscard]] SwapDecision swapDecisionFor(int tilesToSwap, int tilesInBag);

// The refusal, filled with the bag's count and then the swap's: the singular text when the
// bag holds one tile, else the plural one.
[[nodiscard]] std::string swapRefusalText(int tilesToSwap, int tilesInBag, const std::string& singular,
                                          const std::string& plural);

// The replacements of a swap: min(free slots, bag size) distinct keys of the bag, each by a
// uniform draw over the bag's enumeration (repeats skipped). The swapped tiles are out of the
// bag while it is drawn from; any of their keys still listed there is never chosen, so no
// swapped tile comes back as its own replacement.
[[nodiscard]] std::vector<int> replacementsForSwap(const std::vector<int>& bagKeys, const std::vector<int>& swappedKeys,
                                                   int freeRackSlots, platform::Random& random);

// "%s swapped %s tile%s" with the mover, the count and the plural ending above one tile.
[[nodiscard]] std::string swapPushText(const std::string& pattern, const std::string& mover, int tilesSwapped,
                                       const std::string& pluraliser);

// ---- Pass and forfeit

// How long a pass waits after YES before it is sent or handed over: long enough for tiles
// lying on the board to fly home first.
[[nodiscard]] platform::Millis passDelay(bool tilesPlacedThisTurn, platform::Millis alertViewAnimationTime);
inline constexpr platform::Millis passDelayWithTilesOut{1100};
inline constexpr platform::Millis forfeitDelay{1100};

// What a forfeit is: online it is sent to every player; in pass-and-play it is a pass with
// the hand-over.
enum class ForfeitRoute { sendToAll, passAndHandOver };
[[nodiscard]] ForfeitRoute forfeitRouteFor(const MatchState& match);

// ---- The saved record of a move without a word

// The animation map of a move that laid no tile: its only key names no tile.
[[nodiscard]] std::map<std::string, int> noTilesAnimationMap();
// Zone "none", the map that names no tile and the kind of the move.
void markMoveWithoutWord(MatchState& match, MoveKind kind);

}  // namespace wd

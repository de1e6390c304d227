#pragma once
// The game screen's rules that need no drawing: the toolbar's state, the rack's free
// slots, the rearranging around a dragged tile, the shuffle, the draw from a bag, the
// order of a recall, the refusal of a touch and the choice of what a drop does. The
// screen gathers the inputs from its state and applies the answers to its tiles.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Random.h"

namespace wd {

inline constexpr int rackSlotCount = 7;
// Recalled tiles start after their slot number × this.
inline constexpr platform::Millis recallDelayPerSlot{75};

// ---- Toolbar

enum class ToolbarButton { shuffle = 1, recall, swap, pass, play, nextGame };

enum class ButtonLook {
    enabled,       // alpha 1 over 200 ms, takes presses
    disabled,      // alpha 0.3 over 200 ms, ignores presses
    hidden,        // fades to 0 over 300 ms
    hiddenAtOnce,  // alpha 0 without a fade
    shown,         // fades to 1 over 300 ms
};

struct ToolbarInputs {
    bool matchOver = false;
    bool gameOver = false;
    bool moreGamesToCome = false;   // the current game's number is below the number of games
    bool winMessageShown = false;   // the viewer has seen this game's end popup
    bool viewerIsToMove = false;
    bool tilesPlaced = false;       // playedLetterTiles is not empty
    bool tilesMoved = false;        // wendrakedLetterTiles is not empty
    bool tilesInSwapSlots = false;
    bool swapPopoverIsShown = false;
};

struct ToolbarState {
    std::array<ButtonLook, 6> looks{};  // by index − 1 (SHUFFLE first, NEXT GAME last)
    bool updateMovePointer = false;     // only while the game goes on

    [[nodiscard]] ButtonLook look(ToolbarButton b) const { return looks[static_cast<int>(b) - 1]; }
};

[[nodiscard]] ToolbarState toolbarStateFor(const ToolbarInputs& in);

// ---- Rack

// The slots 1 to 7 that none of the given slots holds.
[[nodiscard]] std::set<int> freeRackSlots(const std::vector<int>& heldSlots);

// A tile of the viewer's rack as the rearranging sees it: its slot and its centre's x
// (in the same coordinates as the finger's).
struct RackSpot {
    int key = 0;
    int slot = 0;
    double centreX = 0;
};

// Makes room in `home` for a tile hovering over the rack at `x`: the tile in that slot
// steps aside into a free neighbour, or else the run between it and a free slot closes
// up by one slot per tile (see the .cpp). Answers the rack with the new slots, and
// whether any tile moved.
struct Rearrangement {
    std::vector<RackSpot> rack;
    bool moved = false;
};
[[nodiscard]] Rearrangement rearrangeRackAroundDraggedTile(std::vector<RackSpot> rack, int home, double x);

// A random order of the slots 1 to n: draw uniformly from 1 to n, keep what was not drawn
// before, until all n are drawn.
[[nodiscard]] std::vector<int> shuffledSlots(int n, platform::Random& random);

// Which tiles of a bag of `bagSize` to draw (indices into its enumeration, in the order
// chosen): min(bagSize, 7) distinct ones, each by a uniform draw, skipping repeats.
[[nodiscard]] std::vector<std::size_t> tilesToDraw(std::size_t bagSize, platform::Random& random);

// ---- Recall

struct RecallTile {
    int key = 0;
    std::optional<int> home;  // its own rack slot
};
struct RecallMove {
    int key = 0;
    int slot = 0;
    platform::Millis delay{0};  // slot × 75 ms
};
// Where each tile goes back to: placed tiles to their own slot when it is free, the
// other placed tiles and then the swap-slot tiles to the lowest free slots.
[[nodiscard]] std::vector<RecallMove> recallOrder(const std::vector<RecallTile>& placed,
                                                  const std::vector<int>& inSwapSlots,
                                                  const std::vector<int>& rackSlotsHeld);

// ---- Touching and dropping

enum class TouchAnswer {
    take,            // the touch is the tile's
    ignore,          // handled, nothing happens
    passOn,          // not handled: what lies beneath (the board) gets it
};

struct TouchInputs {
    bool began = false;
    bool tileIsReturning = false;
    bool boardIsZooming = false;
    bool pickUpIsBlocked = false;
    bool gameOrMatchOver = false;
    bool viewerHasSeat = true;
    bool tileIsViewers = true;      // the viewer's colour (other racks cannot be touched)
    bool tileOnSquare = false;
    bool boardInFullView = false;
    bool fingerOverBoard = false;   // above the bottom edge of the board view
    bool tileCommitted = false;     // alreadyPlayed
    bool viewerHasScored = false;   // the viewer's score in this game is above 0
    bool tileInScoringZone = false;
};
[[nodiscard]] TouchAnswer touchAnswerFor(const TouchInputs& in);

enum class DropCase {
    intoSwapSlot,   // a free swap slot under the drop point, in swap mode
    ontoBoard,      // inside the board view, not in swap mode
    backToRack,     // an uncommitted tile anywhere else
    backOnSquare,   // a committed tile anywhere else
};
[[nodiscard]] DropCase dropCaseFor(bool swapMode, bool freeSwapSlotUnderDrop, bool insideBoardView,
                                   bool tileCommitted);

// "1 tile left", "0 tiles left", "7 tiles left" with the localised words.
[[nodiscard]] std::string tilesLeftText(int n, const std::string& tileLeft, const std::string& tilesLeft);

}  // namespace wd

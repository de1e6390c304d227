/*
 * Turns plain input values into decisions for the game screen; nothing is kept between calls, and
 * randomness comes from the generator passed in. The rack functions share freeRackSlots() as their
 * test of what is vacant, and both the rearranging and the recall ask it again as slots change, so
 * two tiles are not sent to the same slot. The toolbar, touch and drop functions are chains of
 * tests in which the first match decides, so their order is part of the rules.
 */
#include "game/screen/GameRules.h"

#include <algorithm>

namespace wd {

// ---- Toolbar ------------------------------------------------------------------------

ToolbarState toolbarStateFor(const ToolbarInputs& in) {
    // Each path below fills all six looks, since an unset one would stay at the enum's zero value,
    // enabled.
    ToolbarState s;
    // ToolbarButton counts from 1: play is 5 and lands in looks[4].
    auto set = [&](ToolbarButton b, ButtonLook look) { s.looks[static_cast<int>(b) - 1] = look; };
    auto firstFive = [&](ButtonLook look) {
        for (int i = 0; i < 5; ++i) s.looks[i] = look;
    };
    // Tested before gameOver, so a finished match offers no next game even when moreGamesToCome is
    // set.
    if (in.matchOver) {
        firstFive(ButtonLook::disabled);
        set(ToolbarButton::nextGame, ButtonLook::hiddenAtOnce);
        return s;
    }
    if (in.gameOver) {
        // Until the end popup has been seen, the five buttons stay visible but dimmed and NEXT
        // GAME stays away.
        const bool next = in.moreGamesToCome && in.winMessageShown;
        firstFive(next ? ButtonLook::hidden : ButtonLook::disabled);
        set(ToolbarButton::nextGame, next ? ButtonLook::shown : ButtonLook::hiddenAtOnce);
        return s;
    }
    auto onOff = [](bool on) { return on ? ButtonLook::enabled : ButtonLook::disabled; };
    // Play wants a change and the viewer's turn; recall works out of turn too, and also for tiles
    // lying in swap slots.
    const bool changed = in.tilesPlaced || in.tilesMoved;
    set(ToolbarButton::nextGame, ButtonLook::hidden);
    set(ToolbarButton::shuffle, onOff(!in.tilesPlaced && !in.swapPopoverIsShown));
    set(ToolbarButton::play, onOff(changed && in.viewerIsToMove));
    set(ToolbarButton::recall, onOff(changed || in.tilesInSwapSlots));
    set(ToolbarButton::pass, onOff(!in.swapPopoverIsShown && in.viewerIsToMove));
    set(ToolbarButton::swap, onOff(!in.swapPopoverIsShown && in.viewerIsToMove));
    s.updateMovePointer = true;
    return s;
}

// ---- Rack ---------------------------------------------------------------------------

std::set<int> freeRackSlots(const std::vector<int>& heldSlots) {
    std::set<int> free;
    for (int i = 1; i <= rackSlotCount; ++i)
        if (std::find(heldSlots.begin(), heldSlots.end(), i) == heldSlots.end()) free.insert(i);
    return free;
}

namespace {

std::set<int> freeOf(const std::vector<RackSpot>& rack) {
    std::vector<int> held;
    held.reserve(rack.size());
    for (const auto& t : rack) held.push_back(t.slot);
    return freeRackSlots(held);
}

}  // namespace

// 1. Nothing when no tile holds the home slot h.
// 2. The tile T in h steps to h + 1 when that is free and (h − 1 is not free, or T's
//    centre is left of the finger); otherwise to h − 1 when that is free.
// 3. Else one pass over the rack, highest slot first: the tiles between h and the nearest
//    free slot (on the right when there is one, else on the left) each move one slot
//    towards it.
Rearrangement rearrangeRackAroundDraggedTile(std::vector<RackSpot> rack, int home, double x) {
    Rearrangement r;
    const auto inHome = std::find_if(rack.begin(), rack.end(), [&](const RackSpot& t) { return t.slot == home; });
    if (inHome == rack.end()) {
        r.rack = std::move(rack);
        return r;
    }
    {
        // Slots 0 and 8 never count as free, so a tile in slot 1 or 7 cannot step off the rack.
        const auto free = freeOf(rack);
        const bool rightFree = free.contains(home + 1);
        const bool leftFree = free.contains(home - 1);
        if (rightFree && (!leftFree || inHome->centreX <= x)) {
            inHome->slot = home + 1;
            r.moved = true;
        } else if (leftFree) {
            inHome->slot = home - 1;
            r.moved = true;
        }
    }
    if (!r.moved) {
        // Highest first, so that a run to the right can close up: with slots 1 to 6 held, home 3
        // and the finger between the centres of tiles 2 and 3, tile 6 goes to 7, then 5 to 6, 4 to
        // 5 and 3 to 4.
        std::sort(rack.begin(), rack.end(), [](const RackSpot& a, const RackSpot& b) { return a.slot > b.slot; });
        for (auto& t : rack) {
            const auto free = freeOf(rack);
            // A full rack gives 8 and 0; the empty free set then fails both tests below and
            // nothing moves.
            int lo = free.empty() ? rackSlotCount + 1 : *free.begin();
            int hi = free.empty() ? 0 : *free.rbegin();
            // A gap on the right wins: with 1 and 7 free and home 4, lo turns from 1 into 7 and hi
            // stays at 7. With 1 as the sole gap both end as 1.
            if (lo < home) lo = hi;
            if (home < hi) hi = lo;
            if (free.contains(t.slot + 1) && x <= t.centreX && t.slot < lo) {
                ++t.slot;
                r.moved = true;
            } else if (free.contains(t.slot - 1) && t.centreX < x && hi <= t.slot) {
                --t.slot;
                r.moved = true;
            }
        }
    }
    r.rack = std::move(rack);
    return r;
}

std::vector<int> shuffledSlots(int n, platform::Random& random) {
    std::vector<int> order;
    if (n <= 0) return order;
    // One entry more than n, so the slot number itself is the index; entry 0 is unused.
    std::vector<bool> drawn(static_cast<std::size_t>(n) + 1, false);
    // Repeats cost extra draws, so the number taken from the generator varies: about 18 on average
    // for n = 7.
    while (static_cast<int>(order.size()) < n) {
        const int k = random.uniformInt(1, n);
        if (drawn[static_cast<std::size_t>(k)]) continue;
        drawn[static_cast<std::size_t>(k)] = true;
        order.push_back(k);
    }
    return order;
}

std::vector<std::size_t> tilesToDraw(std::size_t bagSize, platform::Random& random) {
    // An empty bag gives m = 0, which keeps the loop from asking for a number between 1 and 0.
    const std::size_t m = std::min<std::size_t>(bagSize, rackSlotCount);
    std::vector<std::size_t> chosen;
    while (chosen.size() < m) {
        const auto r = static_cast<std::size_t>(random.uniformInt(1, static_cast<int>(bagSize))) - 1;
        if (std::find(chosen.begin(), chosen.end(), r) == chosen.end()) chosen.push_back(r);
    }
    return chosen;
}

// ---- Recall -------------------------------------------------------------------------

std::vector<RecallMove> recallOrder(const std::vector<RecallTile>& placed, const std::vector<int>& inSwapSlots,
                                    const std::vector<int>& rackSlotsHeld) {
    // A growing copy: send() marks its slot as held for the tiles that follow.
    std::vector<int> held = rackSlotsHeld;
    std::vector<RecallMove> moves;
    auto send = [&](int key, int slot) {
        held.push_back(slot);
        moves.push_back({key, slot, recallDelayPerSlot * slot});
    };
    std::vector<int> homeless;
    // Own slots are settled first, so a displaced tile cannot take a slot another placed tile
    // still has a claim to. With 1 and 2 held and two tiles both at home in 3, the first gets 3
    // after 225 ms and the second 4 after 300 ms.
    for (const auto& t : placed) {
        if (t.home && freeRackSlots(held).contains(*t.home)) send(t.key, *t.home);
        else homeless.push_back(t.key);
    }
    homeless.insert(homeless.end(), inSwapSlots.begin(), inSwapSlots.end());
    for (const int key : homeless) {
        const auto free = freeRackSlots(held);
        if (free.empty()) break;  // a full rack: nothing can go back (never in play)
        send(key, *free.begin());
    }
    return moves;
}

// ---- Touching and dropping ----------------------------------------------------------

TouchAnswer touchAnswerFor(const TouchInputs& in) {
    // pickUpIsBlocked counts just for the start of a touch, so a drag already under way goes on.
    if (in.tileIsReturning || in.boardIsZooming || (in.began && in.pickUpIsBlocked)) return TouchAnswer::ignore;
    if (in.gameOrMatchOver) return TouchAnswer::passOn;
    // A viewer without a seat looks on; no rack but one's own is ever touched.
    if (!in.viewerHasSeat) return TouchAnswer::passOn;
    if (!in.tileCommitted && !in.tileIsViewers) return TouchAnswer::passOn;
    if (in.tileOnSquare && in.boardInFullView) return TouchAnswer::ignore;
    // Over the board, a committed tile is taken when the viewer has scored and the tile lies
    // outside the scoring zone; otherwise the board gets the touch.
    if (in.fingerOverBoard && in.tileCommitted && (!in.viewerHasScored || in.tileInScoringZone))
        return TouchAnswer::passOn;
    return TouchAnswer::take;
}

// In swap mode the board is no target: a tile dropped there goes back to the rack or its square,
// as tileCommitted tells.
DropCase dropCaseFor(bool swapMode, bool freeSwapSlotUnderDrop, bool insideBoardView, bool tileCommitted) {
    if (swapMode && freeSwapSlotUnderDrop) return DropCase::intoSwapSlot;
    if (!swapMode && insideBoardView) return DropCase::ontoBoard;
    return tileCommitted ? DropCase::backOnSquare : DropCase::backToRack;
}

std::string tilesLeftText(int n, const std::string& tileLeft, const std::string& tilesLeft) {
    return std::to_string(n) + " " + (n == 1 ? tileLeft : tilesLeft);
}

}  // namespace wd

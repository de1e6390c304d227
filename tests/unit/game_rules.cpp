// The game screen's pure rules: the toolbar's state, free slots, the rearranging of the
// rack around a dragged tile, shuffle, the draw from a bag, the order of a recall, the
// refusal of a touch and the choice of what a drop does.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "game/screen/GameRules.h"

namespace wd {
namespace {

using L = ButtonLook;
using B = ToolbarButton;

// ---- Toolbar

TEST(ToolbarRule, MatchAndGameOver) {
    // firstFive is the look shared by buttons 1 to 5, since these states treat them alike;
    // nextGame is checked apart.
    struct Row {
        const char* name;
        bool matchOver, gameOver, moreGames, seen;
        L firstFive, nextGame;
    };
    // The next game button appears in one combination: the game is over, the match is not, more
    // games are to come and the win message has been seen. Each other row breaks one or more of
    // these conditions and must give disabled buttons. The second row shows that matchOver
    // outweighs moreGames.
    const Row rows[] = {
        {"match over", true, true, false, true, L::disabled, L::hiddenAtOnce},
        {"match over, popup not seen", true, true, true, false, L::disabled, L::hiddenAtOnce},
        {"game over, more to come, seen", false, true, true, true, L::hidden, L::shown},
        {"game over, more to come, not seen", false, true, true, false, L::disabled, L::hiddenAtOnce},
        {"game over, last game, seen", false, true, false, true, L::disabled, L::hiddenAtOnce},
        {"game over, last game, not seen", false, true, false, false, L::disabled, L::hiddenAtOnce},
    };
    for (const Row& r : rows) {
        ToolbarInputs in;
        in.matchOver = r.matchOver;
        in.gameOver = r.gameOver;
        in.moreGamesToCome = r.moreGames;
        in.winMessageShown = r.seen;
        in.viewerIsToMove = in.tilesPlaced = true;  // never matters once over
        const ToolbarState s = toolbarStateFor(in);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(s.looks[i], r.firstFive) << r.name << " button " << i + 1;
        EXPECT_EQ(s.look(B::nextGame), r.nextGame) << r.name;
        EXPECT_FALSE(s.updateMovePointer) << r.name;
    }
}

// The inputs left unset keep their defaults, which stand for a game still running.
TEST(ToolbarRule, MidGame) {
    struct Row {
        const char* name;
        bool toMove, placed, moved, swapTiles, popover;
        L shuffle, recall, swap, pass, play;
    };
    const L on = L::enabled, off = L::disabled;
    // A placed tile blocks shuffle, while a moved committed tile does not; both allow recall. Swap
    // and pass depend on the turn and the popover, and play also needs a tile placed or moved. An
    // open popover turns everything off, except recall when tiles lie in the swap slots.
    const Row rows[] = {
        {"to move, nothing laid", true, false, false, false, false, on, off, on, on, off},
        {"to move, placed", true, true, false, false, false, off, on, on, on, on},
        {"to move, moved a committed tile", true, false, true, false, false, on, on, on, on, on},
        {"to move, popover", true, false, false, false, true, off, off, off, off, off},
        {"to move, popover with swap tiles", true, false, false, true, true, off, on, off, off, off},
        {"waiting, nothing laid", false, false, false, false, false, on, off, off, off, off},
        {"waiting, placed", false, true, false, false, false, off, on, off, off, off},
        {"waiting, moved", false, false, true, false, false, on, on, off, off, off},
        {"waiting, popover", false, false, false, false, true, off, off, off, off, off},
    };
    for (const Row& r : rows) {
        ToolbarInputs in;
        in.viewerIsToMove = r.toMove;
        in.tilesPlaced = r.placed;
        in.tilesMoved = r.moved;
        in.tilesInSwapSlots = r.swapTiles;
        in.swapPopoverIsShown = r.popover;
        const ToolbarState s = toolbarStateFor(in);
        EXPECT_EQ(s.look(B::shuffle), r.shuffle) << r.name;
        EXPECT_EQ(s.look(B::recall), r.recall) << r.name;
        EXPECT_EQ(s.look(B::swap), r.swap) << r.name;
        EXPECT_EQ(s.look(B::pass), r.pass) << r.name;
        EXPECT_EQ(s.look(B::play), r.play) << r.name;
        EXPECT_EQ(s.look(B::nextGame), L::hidden) << r.name;
        EXPECT_TRUE(s.updateMovePointer) << r.name;
    }
}

// ---- Rack

TEST(RackRule, FreeSlots) {
    // Slots count from 1 to 7, and the result holds those not named in the argument.
    EXPECT_EQ(freeRackSlots({}), (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(freeRackSlots({1, 3, 4, 6, 7}), (std::set<int>{2, 5}));
    EXPECT_EQ(freeRackSlots({1, 2, 3, 4, 5, 6, 7}), (std::set<int>{}));
}

// Slot i's centre lies at 100 × i; the finger's x decides which way a tile steps.
std::vector<RackSpot> rackOf(const std::vector<int>& slots) {
    // The key is ten times the starting slot, so a tile's origin can still be read from its key
    // after it has moved: key 30 began in slot 3.
    std::vector<RackSpot> rack;
    for (const int s : slots) rack.push_back({s * 10, s, 100.0 * s});
    return rack;
}

// Keyed by tile, so that the comparison doesn't depend on the order in which the rack is returned.
std::map<int, int> slotsByKey(const Rearrangement& r) {
    std::map<int, int> m;
    for (const auto& t : r.rack) m[t.key] = t.slot;
    return m;
}

TEST(RackRule, RearrangementAroundTheDraggedTile) {
    struct Row {
        const char* name;
        std::vector<int> occupied;
        int home;
        // Compared with the home slot's centre, for example 320 against 300 for home 3, this
        // settles the direction when both neighbours are free.
        double fingerX;
        std::map<int, int> expected;  // tile key (10 × its first slot) → slot
        bool moved;
    };
    // With both neighbours taken, a free slot on the right wins even if one is free on the left.
    // For tiles in 2 to 5 and home 3, slots 1, 6 and 7 are free, and 3, 4 and 5 each step right
    // into 4, 5 and 6 while 2 stays. With slot 1 as the sole free slot and home 5, tiles 2 to 5
    // each step left and 6 and 7 stay.
    const Row rows[] = {
        {"home free: nothing", {1, 2, 4}, 3, 300, {{10, 1}, {20, 2}, {40, 4}}, false},
        // Dragged leftwards from slot 4 over slot 3: its occupant takes the vacated slot 4.
        {"right neighbour free, left taken", {1, 2, 3}, 3, 300, {{10, 1}, {20, 2}, {30, 4}}, true},
        {"left neighbour free, right taken", {3, 4}, 3, 300, {{30, 2}, {40, 4}}, true},
        {"both free, finger right of the tile", {3}, 3, 320, {{30, 4}}, true},
        {"both free, finger left of the tile", {3}, 3, 280, {{30, 2}}, true},
        {"both neighbours taken, free slot on the right", {2, 3, 4, 5}, 3, 300,
         {{20, 2}, {30, 4}, {40, 5}, {50, 6}}, true},
        {"both neighbours taken, free slot on the left only", {2, 3, 4, 5, 6, 7}, 5, 500,
         {{20, 1}, {30, 2}, {40, 3}, {50, 4}, {60, 6}, {70, 7}}, true},
        {"home at the rack's end, left taken", {6, 7}, 7, 700, {{60, 5}, {70, 6}}, true},
    };
    for (const Row& r : rows) {
        // The moved flag is checked on this first pass, before the loop below replaces the result.
        auto result = rearrangeRackAroundDraggedTile(rackOf(r.occupied), r.home, r.fingerX);
        EXPECT_EQ(result.moved, r.moved) << r.name;
        // Passes repeat with each move event until the home slot is free.
        for (int pass = 0; pass < 7 && result.moved; ++pass) {
            // The loop ends once no tile holds the home slot. The bound of seven passes, one for
            // each slot, keeps a rule that never frees it from hanging the test; the comparison
            // afterwards then fails.
            const bool homeHeld = std::any_of(result.rack.begin(), result.rack.end(),
                                              [&](const RackSpot& t) { return t.slot == r.home; });
            if (!homeHeld) break;
            result = rearrangeRackAroundDraggedTile(result.rack, r.home, r.fingerX);
        }
        EXPECT_EQ(slotsByKey(result), r.expected) << r.name;
    }
}

TEST(RackRule, ClosingUpMovesEachTileAtMostOneSlotPerPass) {
    // Home 2, tiles in 1 to 5, slot 6 free: one pass moves the run towards slot 6.
    const auto once = rearrangeRackAroundDraggedTile(rackOf({1, 2, 3, 4, 5}), 2, 200);
    // Dividing the key by 10 gives the starting slot, so the difference is the distance moved in
    // this one pass.
    for (const auto& t : once.rack) EXPECT_LE(std::abs(t.slot - t.key / 10), 1) << t.key;
    // The tile in slot 1 lies on the far side of home from the free slot 6, so it is not part of
    // the run that moves.
    EXPECT_EQ(slotsByKey(once)[10], 1);
}

TEST(RackRule, ShuffleIsAPermutationOfTheFirstNSlots) {
    platform::Random random(7);
    std::set<std::vector<int>> seen;
    // Five slots have 120 orders, so 50 shuffles should give well over ten different ones, while a
    // constant order would give one.
    for (int i = 0; i < 50; ++i) {
        auto order = shuffledSlots(5, random);
        // Sorting is done on a copy, because the order as drawn is what goes into the set.
        auto sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5}));
        seen.insert(order);
    }
    EXPECT_GT(seen.size(), 10U);  // random, not one fixed order
    EXPECT_TRUE(shuffledSlots(0, random).empty());
}

TEST(RackRule, DrawTakesUpToSevenDistinctTiles) {
    platform::Random random(3);
    // The results are positions in the bag counted from 0, not tile keys. A bag with fewer than
    // seven tiles is drawn empty, so 3 tiles must give 0, 1 and 2 in some order.
    const auto fromThree = tilesToDraw(3, random);
    EXPECT_EQ(std::set<std::size_t>(fromThree.begin(), fromThree.end()), (std::set<std::size_t>{0, 1, 2}));
    const auto fromFifty = tilesToDraw(50, random);
    EXPECT_EQ(fromFifty.size(), 7U);
    // A set drops duplicates, so a size of 7 here means that no position was drawn twice.
    EXPECT_EQ(std::set<std::size_t>(fromFifty.begin(), fromFifty.end()).size(), 7U);
    for (const auto i : fromFifty) EXPECT_LT(i, 50U);
    EXPECT_TRUE(tilesToDraw(0, random).empty());
}

TEST(RecallRule, OwnSlotWhenFreeThenTheLowestFreeOnesWithDelaysBySlot) {
    // Slots 1 and 5 still hold rack tiles; placed tiles A (home 2), B (home 5, now taken),
    // C (no home); one tile in a swap slot.
    const auto moves = recallOrder({{1, 2}, {2, 5}, {3, std::nullopt}}, {4}, {1, 5});
    ASSERT_EQ(moves.size(), 4U);
    // With 1 and 5 held, slots 2, 3, 4, 6 and 7 are free. A gets its home 2. B finds 5 taken and
    // gets the lowest free slot, 3, and C gets 4. The tile from the swap slot comes last and gets
    // 6, as 5 is held.
    EXPECT_EQ(moves[0].key, 1);
    EXPECT_EQ(moves[0].slot, 2);
    EXPECT_EQ(moves[1].key, 2);
    EXPECT_EQ(moves[1].slot, 3);
    EXPECT_EQ(moves[2].key, 3);
    EXPECT_EQ(moves[2].slot, 4);
    EXPECT_EQ(moves[3].key, 4);
    EXPECT_EQ(moves[3].slot, 6);
    // The delay follows the target slot and not the place in the list: slot 2 waits 150 ms and
    // slot 6 waits 450 ms.
    for (const auto& m : moves) EXPECT_EQ(m.delay, platform::Millis{75} * m.slot);
}

// ---- Touching and dropping

TEST(TouchRule, Refusals) {
    struct Row {
        const char* name;
        TouchInputs in;
        TouchAnswer answer;
    };
    // Builds each case from the default inputs with a touch that has just begun. The first row
    // changes nothing and is taken, so the answer of each later row comes from the fields it sets.
    auto with = [](auto change) {
        TouchInputs in;
        in.began = true;
        change(in);
        return in;
    };
    const Row rows[] = {
        {"a rack tile of the viewer", with([](TouchInputs&) {}), TouchAnswer::take},
        {"a tile is returning", with([](TouchInputs& i) { i.tileIsReturning = true; }), TouchAnswer::ignore},
        {"the board zooms", with([](TouchInputs& i) { i.boardIsZooming = true; }), TouchAnswer::ignore},
        {"second tap within 500 ms", with([](TouchInputs& i) { i.pickUpIsBlocked = true; }), TouchAnswer::ignore},
        {"a move while blocked is the tile's",
         with([](TouchInputs& i) {
             // The same block refuses a touch that begins but not one already under way, so a drag
             // keeps receiving its moves.
             i.began = false;
             i.pickUpIsBlocked = true;
         }),
         TouchAnswer::take},
        {"game over", with([](TouchInputs& i) { i.gameOrMatchOver = true; }), TouchAnswer::passOn},
        {"no seat", with([](TouchInputs& i) { i.viewerHasSeat = false; }), TouchAnswer::passOn},
        {"another colour's rack tile", with([](TouchInputs& i) { i.tileIsViewers = false; }), TouchAnswer::passOn},
        {"on a square in the full view",
         with([](TouchInputs& i) {
             i.tileOnSquare = true;
             i.boardInFullView = true;
         }),
         TouchAnswer::ignore},
        {"committed, viewer has not scored",
         with([](TouchInputs& i) {
             // viewerHasScored keeps its default here, and that is what separates this row from
             // the last one, where the tile is taken.
             i.tileOnSquare = i.fingerOverBoard = i.tileCommitted = true;
         }),
         TouchAnswer::passOn},
        {"committed in a scoring zone",
         with([](TouchInputs& i) {
             i.tileOnSquare = i.fingerOverBoard = i.tileCommitted = i.viewerHasScored = true;
             // The viewer has scored, so the scoring zone alone causes the refusal.
             i.tileInScoringZone = true;
         }),
         TouchAnswer::passOn},
        {"committed, any colour, outside the zones, after scoring",
         with([](TouchInputs& i) {
             i.tileOnSquare = i.fingerOverBoard = i.tileCommitted = i.viewerHasScored = true;
             // Another colour's tile is refused on the rack, but after scoring a committed tile
             // may be taken whatever its colour.
             i.tileIsViewers = false;
         }),
         TouchAnswer::take},
    };
    for (const Row& r : rows) EXPECT_EQ(touchAnswerFor(r.in), r.answer) << r.name;
}

TEST(DropRule, TheFourCases) {
    struct Row {
        bool swapMode, freeSwapSlot, insideBoard, committed;
        DropCase expected;
    };
    // In swap mode the free slot alone decides, even for a drop inside the board. Outside swap
    // mode the board comes first, and committed matters just for a drop that misses it: such a
    // tile goes back on its square, not to the rack.
    const Row rows[] = {
        {true, true, false, false, DropCase::intoSwapSlot},
        {true, false, false, false, DropCase::backToRack},   // a missed or occupied swap slot
        {true, false, true, false, DropCase::backToRack},    // swap mode keeps tiles off the board
        {false, false, true, false, DropCase::ontoBoard},
        {false, false, true, true, DropCase::ontoBoard},
        {false, false, false, false, DropCase::backToRack},
        {false, false, false, true, DropCase::backOnSquare},
    };
    for (const Row& r : rows)
        EXPECT_EQ(dropCaseFor(r.swapMode, r.freeSwapSlot, r.insideBoard, r.committed), r.expected)
            << r.swapMode << r.freeSwapSlot << r.insideBoard << r.committed;
}

TEST(TilesLeft, OneAndNone) {
    // One is the sole count tested with the singular; zero takes the plural like 42.
    EXPECT_EQ(tilesLeftText(1, "tile left", "tiles left"), "1 tile left");
    EXPECT_EQ(tilesLeftText(0, "tile left", "tiles left"), "0 tiles left");
    EXPECT_EQ(tilesLeftText(42, "tile left", "tiles left"), "42 tiles left");
}

}  // namespace
}  // namespace wd

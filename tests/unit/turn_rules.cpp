// The rules of swaps, passes and forfeits, of laying a board out from its saved tile places,
// of the notices after a load, and of which copy a failed save puts back.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/rules/BoardLoading.h"
#include "game/rules/MoveSaveGuard.h"
#include "game/rules/TurnRules.h"

namespace {

// In both patterns the first placeholder takes the count left in the bag and the second the count
// the player wanted to swap. The bag count alone picks the pattern, and only exactly 1 takes the
// singular: an empty bag reads "0 tiles".
const std::string singular = "You only have %s tile left in your bag, so you can't swap %s.";
const std::string plural = "You only have %s tiles left in your bag, so you can't swap %s.";

// Both functions take the wanted count first and the bag count second. Wanting none is neither a
// swap nor a refusal, and a swap that takes exactly what the bag holds, 2 of 2, is allowed.
TEST(SwapRule, RefusesMoreTilesThanTheBagHoldsWithTheBagCountFirst) {
    EXPECT_EQ(wd::swapDecisionFor(0, 10), wd::SwapDecision::nothing);
    EXPECT_EQ(wd::swapDecisionFor(2, 1), wd::SwapDecision::refuse);
    EXPECT_EQ(wd::swapDecisionFor(1, 0), wd::SwapDecision::refuse);
    EXPECT_EQ(wd::swapDecisionFor(2, 2), wd::SwapDecision::swap);
    // The arguments are 2 wanted and 1 in the bag, while the sentence names them the other way
    // round, so a mix-up of the two shows in the text.
    EXPECT_EQ(wd::swapRefusalText(2, 1, singular, plural), "You only have 1 tile left in your bag, so you can't swap 2.");
    EXPECT_EQ(wd::swapRefusalText(1, 0, singular, plural), "You only have 0 tiles left in your bag, so you can't swap 1.");
}

// The third placeholder takes the ending for 2 tiles and nothing for 1, so the pattern itself
// needs no second version.
TEST(SwapRule, PushTextTakesThePluralEndingAboveOneTile) {
    EXPECT_EQ(wd::swapPushText("%s swapped %s tile%s", "bea", 1, "s"), "bea swapped 1 tile");
    EXPECT_EQ(wd::swapPushText("%s swapped %s tile%s", "bea", 2, "s"), "bea swapped 2 tiles");
    // A username with a placeholder in it is filled in as text, never read as a pattern.
    EXPECT_EQ(wd::swapPushText("%s swapped %s tile%s", "%s%s", 2, "s"), "%s%s swapped 2 tiles");
}

TEST(SwapRule, NoSwappedTileComesBackAsItsOwnReplacement) {
    // Even when the swapped tiles are still listed in the bag, over many seeds.
    const std::vector<int> bag = {1, 2, 3, 4};
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        platform::Random random(seed);
        // Tiles 1 and 2 are being handed in, which leaves only 3 and 4 to draw. Asking for two
        // must therefore give both, whatever the seed.
        const auto drawn = wd::replacementsForSwap(bag, {1, 2}, 2, random);
        // The size is checked apart from the content because the set below would hide a tile that
        // was drawn twice.
        ASSERT_EQ(drawn.size(), 2U);
        EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()), (std::set<int>{3, 4})) << "seed " << seed;
    }
    platform::Random random(7);
    EXPECT_EQ(wd::replacementsForSwap({5, 6, 7}, {}, 7, random).size(), 3U) << "a small bag gives what it has";
    // The only tile in the bag is the one being swapped, so nothing is left to draw and the result
    // is empty, not a repeat of tile 5.
    EXPECT_TRUE(wd::replacementsForSwap({5}, {5}, 2, random).empty());
}

TEST(PassRule, WaitsLongerWhenTilesMustFlyHomeFirst) {
    EXPECT_EQ(wd::passDelay(false, platform::Millis{300}), platform::Millis{300});
    // The flight home adds to the base delay instead of replacing it: 300ms becomes 1100ms, which
    // is 800ms more.
    EXPECT_EQ(wd::passDelay(true, platform::Millis{300}), platform::Millis{1100});
}

TEST(ForfeitRule, OnlineGoesToEveryoneAndPassAndPlayIsAPass) {
    wd::MatchState m;
    m.matchType = wd::turnBasedPlay;
    EXPECT_EQ(wd::forfeitRouteFor(m), wd::ForfeitRoute::sendToAll);
    m.matchType = wd::passAndPlay;
    EXPECT_EQ(wd::forfeitRouteFor(m), wd::ForfeitRoute::passAndHandOver);
}

TEST(MoveWithoutWord, RecordNamesNoTileAndCarriesTheKind) {
    wd::MatchState m;
    // The record starts out describing a word move, so the checks show that the old tile and zone
    // are overwritten and do not linger beside the new kind.
    m.recentlyPlayedTileKeyArrayWithAnimationIndex = std::map<std::string, int>{{"12", 1}};
    m.recentlyPlayedWordScoringZone = "top";
    wd::markMoveWithoutWord(m, wd::MoveKind::swapped);
    EXPECT_EQ(m.recentlyPlayedWordScoringZone, "none");
    // The map is not emptied but replaced by a single entry whose key belongs to no tile. The
    // layout test further down passes this same map and expects it to animate nothing.
    EXPECT_EQ(m.recentlyPlayedTileKeyArrayWithAnimationIndex, (std::map<std::string, int>{{"999", 999}}));
    EXPECT_EQ(m.lastMoveKind, wd::MoveKind::swapped);
}

// ---- The last move's animation

TEST(LastMoveAnimation, DecisionMatrix) {
    using K = wd::MoveKind;
    // Each row gives the inputs of one decision and its expected answer. On a refresh, the move is
    // animated only if lastSaved is later than the stamp of the board already laid out, the move
    // belongs to the current game, and its kind is a played word or absent.
    struct Case {
        const char* what;
        bool refreshing, forced;
        // An absent value means the record has no save time. On a refresh that counts as not
        // newer, even against a stamp of 0.
        std::optional<std::int64_t> lastSaved;
        std::int64_t stamp;
        std::optional<int> moveGame;
        int currentGame;
        std::optional<K> kind;
        bool animate;
    };
    const Case cases[] = {
        {"refresh of a newer word move", true, false, 200, 100, 1, 1, K::played, true},
        {"refresh of a record of an earlier version", true, false, 200, 100, 1, 1, std::nullopt, true},
        {"refresh of the record already laid out", true, false, 100, 100, 1, 1, K::played, false},
        {"refresh without lastSaved", true, false, std::nullopt, 0, 1, 1, K::played, false},
        {"refresh of a move of another game", true, false, 200, 100, 1, 2, K::played, false},
        {"refresh after a pass", true, false, 200, 100, 1, 1, K::passed, false},
        {"refresh after a swap", true, false, 200, 100, 1, 1, K::swapped, false},
        {"refresh after a forfeit", true, false, 200, 100, 1, 1, K::forfeited, false},
        {"refresh after a decline", true, false, 200, 100, 1, 1, K::declined, false},
        {"refresh after a resignation", true, false, 200, 100, 1, 1, K::resigned, false},
        {"refresh after an expiry", true, false, 200, 100, 1, 1, K::expired, false},
        {"opening, not forced", false, false, 200, 100, 1, 1, K::played, false},
        {"opening a newer record after a pass", false, true, 200, 100, 1, 1, K::passed, true},
        {"forced, older record", false, true, 100, 200, 2, 1, K::played, true},
    };
    // The last three rows are openings, where the forced flag decides alone. Without it nothing is
    // animated, even for a newer word move. With it, a pass is animated, and so is a record with
    // save time 100 against stamp 200 from game 2 while game 1 is current.
    for (const Case& c : cases) {
        wd::LastMoveInputs in;
        in.refreshing = c.refreshing;
        in.forceLastMove = c.forced;
        in.lastSaved = c.lastSaved;
        in.boardUpdatedTimeStamp = c.stamp;
        in.previousMoveWasMadeInGameNo = c.moveGame;
        in.currentGameNo = c.currentGame;
        in.lastMoveKind = c.kind;
        EXPECT_EQ(wd::animateLastMove(in), c.animate) << c.what;
    }
}

TEST(LastMoveAnimation, AUsernameWithMoveWordsDecidesNothing) {
    wd::LastMoveInputs in;
    in.refreshing = true;
    in.lastSaved = 200;
    // The current game number is left at its default, so the expected result also relies on that
    // default matching game 1.
    in.boardUpdatedTimeStamp = 100;
    in.previousMoveWasMadeInGameNo = 1;
    in.lastMoveKind = wd::MoveKind::played;
    // The push text "passedout played CAT and scored 5" plays no part: the kind decides.
    EXPECT_TRUE(wd::animateLastMove(in));
}

// ---- Laying out from tileInfo

wd::TileInfoEntry rackEntry(int slot) {
    // Only the place and the slot are filled in. The square fields keep their defaults, as a tile
    // in a rack has no square.
    wd::TileInfoEntry e;
    e.loc = "rack";
    e.rki = slot;
    return e;
}
// Builds an entry for a tile that was already played on the board. Passing true for wdk makes it a
// candidate for sliding, which the layout does only if it also has a remembered square for that
// tile.
wd::TileInfoEntry boardEntry(int row, int col, bool wdk = false) {
    wd::TileInfoEntry e;
    e.loc = "board";
    e.row = row;
    e.col = col;
    e.apl = true;
    e.isz = true;
    e.wdk = wdk;
    return e;
}
// The key must be in the layout, since the search result is dereferenced without a check. The
// reference points into the vector passed in, so that vector has to outlive it and must not be a
// temporary.
const wd::TileLayout& placed(const std::vector<wd::TileLayout>& all, int key) {
    return *std::find_if(all.begin(), all.end(), [key](const auto& p) { return p.key == key; });
}

TEST(LayoutFromTileInfo, RoundTripOfRacksAndBoard) {
    // Each tile is a number and a color, while the saved places use the number as text: tile 1 is
    // looked up under "1". Tile 3 has no saved place on purpose.
    const std::vector<wd::TileToPlace> tiles = {{1, wd::blue}, {2, wd::blue}, {3, wd::blue}, {101, wd::red}, {102, wd::red}};
    const std::map<std::string, wd::TileInfoEntry> info = {
        {"1", rackEntry(3)}, {"2", boardEntry(7, 7)}, {"101", rackEntry(1)}, {"102", boardEntry(7, 8)}};
    wd::LayoutInputs in;
    in.refreshing = true;
    in.viewerColor = wd::blue;
    in.boardRowsAndColumns = 13;
    // The empty third argument means that there is no last move to animate, and the empty fourth
    // that no earlier squares are remembered. What is left to decide visibility is the viewer's
    // color and whether this is a refresh.
    const auto out = wd::layOutFromTileInfo(tiles, info, std::nullopt, {}, in);

    EXPECT_EQ(placed(out, 1).location, "rack");
    EXPECT_EQ(placed(out, 1).rackIndex, 3);
    EXPECT_EQ(placed(out, 1).visibility, wd::TileVisibility::visible) << "the viewer's rack on a refresh";
    EXPECT_EQ(placed(out, 2).location, "board");
    EXPECT_EQ(placed(out, 2).square, (wd::SquarePos{7, 7}));
    EXPECT_TRUE(placed(out, 2).alreadyPlayed);
    EXPECT_EQ(placed(out, 3).location, "bag") << "a tile without an entry is in its bag";
    EXPECT_EQ(placed(out, 101).location, "rack");
    EXPECT_EQ(placed(out, 101).visibility, wd::TileVisibility::hidden) << "other racks are never visible";
    EXPECT_EQ(placed(out, 102).square, (wd::SquarePos{7, 8}));

    // The same tiles and places are laid out again with one input changed, so the difference in
    // visibility comes from the refresh flag alone.
    in.refreshing = false;
    const auto opened = wd::layOutFromTileInfo(tiles, info, std::nullopt, {}, in);
    EXPECT_EQ(placed(opened, 1).visibility, wd::TileVisibility::hidden) << "on opening the rack pops in later";
}

TEST(LayoutFromTileInfo, SavedPlacesThatCannotBeKeptLoseNoTile) {
    const std::vector<wd::TileToPlace> tiles = {{1, wd::blue}, {2, wd::blue}, {3, wd::blue}, {4, wd::blue}};
    // Tiles 1 and 2 claim the same slot, tile 3 a slot that the rack does not have, and tile 4 row
    // 0, which does not count as a square.
    const std::map<std::string, wd::TileInfoEntry> info = {{"1", rackEntry(1)},
                                                           {"2", rackEntry(1)},  // the same slot
                                                           {"3", rackEntry(9)},  // off the rack
                                                           {"4", boardEntry(0, 5)}};
    wd::LayoutInputs in;
    in.boardRowsAndColumns = 13;
    const auto out = wd::layOutFromTileInfo(tiles, info, std::nullopt, {}, in);
    EXPECT_EQ(placed(out, 1).rackIndex, 1);
    // Tile 1 keeps slot 1, and the tiles whose slot cannot be used move to the lowest free ones:
    // tile 2 to slot 2 and tile 3 to slot 3.
    EXPECT_EQ(placed(out, 2).rackIndex, 2);
    EXPECT_EQ(placed(out, 3).rackIndex, 3);
    EXPECT_EQ(placed(out, 4).location, "bag") << "a board entry without its square is not left half-placed";
}

TEST(LayoutFromTileInfo, LastMoveTilesWaitForTheirTurnAndMovedTilesSlideOnlyFromARememberedSquare) {
    const std::vector<wd::TileToPlace> tiles = {{10, wd::blue}, {11, wd::blue}, {12, wd::red}, {13, wd::red}};
    // Tiles 10 and 11 are the last move, and tiles 12 and 13 have been moved. Only 12 has a
    // remembered square, which makes 13 the counterexample to the sliding rule.
    const std::map<std::string, wd::TileInfoEntry> info = {{"10", boardEntry(5, 5)},
                                                           {"11", boardEntry(5, 6)},
                                                           {"12", boardEntry(6, 6, true)},
                                                           {"13", boardEntry(6, 7, true)}};
    // The number for each tile is its turn in the animation. The layout passes it on as the
    // animation order and keeps the tile hidden until then.
    const std::map<std::string, int> map = {{"10", 1}, {"11", 2}};
    const std::map<int, wd::SquarePos> remembered = {{12, {3, 3}}};
    wd::LayoutInputs in;
    in.online = true;
    in.animate = true;
    in.boardRowsAndColumns = 13;
    const auto out = wd::layOutFromTileInfo(tiles, info, map, remembered, in);
    EXPECT_EQ(placed(out, 10).animationOrder, 1);
    EXPECT_EQ(placed(out, 11).animationOrder, 2);
    EXPECT_EQ(placed(out, 10).visibility, wd::TileVisibility::hiddenUntilAnimated);
    // A sliding tile stays visible throughout, because it is seen leaving row 3, column 3 for its
    // new square. The tiles of the last move, in contrast, are hidden until their turn.
    EXPECT_TRUE(placed(out, 12).startsOnRememberedSquare);
    EXPECT_TRUE(placed(out, 12).wendraked);
    EXPECT_EQ(placed(out, 12).visibility, wd::TileVisibility::visible);
    EXPECT_FALSE(placed(out, 13).startsOnRememberedSquare) << "first layout here: it pops in on its new square";
    EXPECT_FALSE(placed(out, 13).wendraked);

    // The map and the remembered squares are still passed in. With animation off they must have no
    // effect: a tile left hidden here would have no animation to reveal it.
    in.animate = false;
    in.fadeIn = true;
    const auto quiet = wd::layOutFromTileInfo(tiles, info, map, remembered, in);
    EXPECT_EQ(placed(quiet, 10).visibility, wd::TileVisibility::visible) << "not animated: shown at once";
    EXPECT_FALSE(placed(quiet, 12).startsOnRememberedSquare);
    EXPECT_EQ(placed(quiet, 12).visibility, wd::TileVisibility::visible) << "a moved tile does not fade";

    // Animation is on again, but the map's only key matches none of the four tiles. A pass
    // therefore needs no special case in the caller.
    const std::map<std::string, int> pass = {{"999", 999}};
    in.animate = true;
    in.fadeIn = false;
    const auto afterPass = wd::layOutFromTileInfo(tiles, info, pass, {}, in);
    for (const auto& p : afterPass) EXPECT_FALSE(p.animationOrder) << "the map of a pass animates no tile";
}

// ---- The viewer's first look at the rack

TEST(RackShow, SavesAndAcceptsOnlyWhenTheRowHasItsValues) {
    using Row = std::map<std::string, std::string>;
    struct Case {
        // The row holds text, not flags, so a value can be missing, empty, "false" or "true".
        // Missing and empty are treated alike: neither may be read as "false", since that would
        // save racks or accept a challenge on a row that has not been filled yet.
        Row row;
        bool save, accept, write;
    };
    const Case cases[] = {
        {{}, false, false, false},
        {{{"racksSaved", ""}, {"challengeAccepted", ""}}, false, false, false},
        {{{"racksSaved", "false"}}, false, false, false},
        {{{"racksSaved", "false"}, {"challengeAccepted", "false"}}, true, true, true},
        {{{"racksSaved", "true"}, {"challengeAccepted", "false"}}, false, true, true},
        {{{"racksSaved", "true"}, {"challengeAccepted", "true"}}, false, false, true},
    };
    // The row is written only once both values are present. With racks unsaved and the challenge
    // open, all three actions are due. With the racks saved, accepting and writing remain, and
    // with both done only the write does. One "false" without the other value leads to nothing.
    for (const Case& c : cases) {
        const auto a = wd::rackShowActionsFor(c.row);
        EXPECT_EQ(a.saveRacks, c.save);
        EXPECT_EQ(a.acceptChallenge, c.accept);
        EXPECT_EQ(a.writeRow, c.write);
    }
}

// ---- Notices

TEST(Notices, TheFirstRuleThatAppliesDecides) {
    // The same inputs are changed step by step through the whole test, so each stage depends on
    // what the earlier ones left set, and moving a block changes what it checks. Each stage takes
    // away the condition that won before, so that the next rule in line can show.
    wd::NoticeInputs in;
    in.online = true;
    in.winnersUnseen = true;
    in.chatViewOpen = true;
    in.storedPush = "rob played CAT";
    in.pushMessage = "rob played CAT";
    in.recordNewer = true;
    // An open chat, a stored push and a newer record are all present as well, so this shows that
    // unseen winners come before every one of them.
    EXPECT_EQ(wd::noticeAfterLoading(in).notice, wd::Notice::endPopup);

    in.winnersUnseen = false;
    auto plan = wd::noticeAfterLoading(in);
    EXPECT_EQ(plan.notice, wd::Notice::chatDropDown) << "a push while the chat is open goes there, not to a banner";
    EXPECT_TRUE(plan.removeStoredPush);

    // The only change is the kind. A chat message needs no drop-down while the chat is open in
    // front of the player, so it only updates the marker.
    in.storedPushKind = wd::MoveKind::chat;
    plan = wd::noticeAfterLoading(in);
    EXPECT_EQ(plan.notice, wd::Notice::chatMarker);
    EXPECT_TRUE(plan.updateNewChatMessageMarker);

    // With the chat closed, the stored push becomes a banner. The resignation is also what asks
    // for the score tiles to be rebuilt, and that comes from the kind, not from the wording.
    in.chatViewOpen = false;
    in.storedPushKind = wd::MoveKind::resigned;
    in.storedPush = "rob resigned";
    plan = wd::noticeAfterLoading(in);
    EXPECT_EQ(plan.notice, wd::Notice::storedBanner);
    EXPECT_TRUE(plan.withSound);
    EXPECT_TRUE(plan.rebuildScoreTiles);
    EXPECT_EQ(plan.text, "rob resigned");

    // Without a stored push, the record's own message is the next source for a banner. No kind is
    // set now, so the score tiles stay as they are.
    in.storedPush.reset();
    in.storedPushKind.reset();
    plan = wd::noticeAfterLoading(in);
    EXPECT_EQ(plan.notice, wd::Notice::pushMessageBanner);
    EXPECT_FALSE(plan.rebuildScoreTiles);

    in.pushMessage = "resignedrob played CAT";  // a username with a kind's word in it
    in.lastMoveKind = wd::MoveKind::played;
    EXPECT_FALSE(wd::noticeAfterLoading(in).rebuildScoreTiles);

    // The record's message equals the last one this device sent, so the player would be told about
    // their own move. It counts as up to date and makes no sound.
    in.lastSentPushMessage = in.pushMessage;
    plan = wd::noticeAfterLoading(in);
    EXPECT_EQ(plan.notice, wd::Notice::upToDate) << "this device's own push";
    EXPECT_FALSE(plan.withSound);

    // The message is worth a banner again, so each of the next two checks blocks it for one reason
    // only: first something else is on screen, then the record is not newer.
    in.lastSentPushMessage.reset();
    in.bannerOrStatsShowing = true;
    EXPECT_EQ(wd::noticeAfterLoading(in).notice, wd::Notice::upToDate);
    in.bannerOrStatsShowing = false;
    in.recordNewer = false;
    EXPECT_EQ(wd::noticeAfterLoading(in).notice, wd::Notice::upToDate);

    // Offline gives none, which is a different answer from the up to date notice that the same
    // inputs gave online.
    in.online = false;
    EXPECT_EQ(wd::noticeAfterLoading(in).notice, wd::Notice::none);
}

// ---- Rollback and the pending move

wd::MatchState record(std::int64_t lastSaved) {
    // Only the save time is set. The tests use it to tell records apart, and the guard uses it to
    // judge which of two is newer.
    wd::MatchState m;
    m.lastSaved = lastSaved;
    return m;
}

TEST(MoveSaveGuard, RollsBackOnlyForItsOwnPendingSaveToWhatTheBackendHolds) {
    wd::MoveSaveGuard guard;
    guard.adopted(record(100));
    const auto first = guard.moveStarted();
    // The guard now takes record 200 as what the backend holds. The false result means that no
    // refresh was waiting for this save.
    EXPECT_FALSE(guard.landed(first, record(200)));
    const auto second = guard.moveStarted();
    // Each save has its own token from moveStarted. The failure is accepted because this token is
    // the pending one, and accepting it ends the pending move, which is why the same report does
    // nothing a second time.
    const auto back = guard.failed(second);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->lastSaved, 200) << "back to the move the backend holds, not to the record first loaded";
    EXPECT_FALSE(guard.failed(second)) << "a second failure report of the same save does nothing";
    EXPECT_FALSE(guard.failed(first)) << "a late report of an older save rolls nothing back";
    EXPECT_FALSE(guard.movePending());
}

TEST(MoveSaveGuard, ARefreshDuringAPendingMoveWaitsForItsSave) {
    wd::MoveSaveGuard guard;
    guard.adopted(record(100));
    EXPECT_TRUE(guard.refreshMayRunNow());
    const auto move = guard.moveStarted();
    // Asking is not a plain query: a refusal is remembered as a refresh that waits. That is why
    // landed returns true here, while in the test above, where nobody asked, it returns false.
    EXPECT_FALSE(guard.refreshMayRunNow());
    EXPECT_TRUE(guard.landed(move, record(200))) << "the refresh that waited runs now";
    EXPECT_TRUE(guard.refreshMayRunNow());

    const auto other = guard.moveStarted();
    EXPECT_FALSE(guard.refreshMayRunNow());
    bool waited = false;
    // The return value is taken by the record to put back, so the news that a refresh was waiting
    // comes through the second argument. The caller has to look at both after a failure.
    EXPECT_TRUE(guard.failed(other, &waited));
    EXPECT_TRUE(waited);
}

TEST(MoveSaveGuard, AnOlderSaveLandingLateDoesNotReplaceANewerRecord) {
    wd::MoveSaveGuard guard;
    const auto old = guard.moveStarted();
    // A newer record arrives while the save is still on its way. When the save then lands with
    // time 200, the guard keeps 300, so a later rollback cannot bring back the older board.
    guard.adopted(record(300));  // fetched meanwhile
    guard.landed(old, record(200));
    EXPECT_EQ(guard.lastKnownOnBackend()->lastSaved, 300);
}

// A true result tells the caller to schedule the popup, and the call itself uses up that
// permission. Several loads that each find the game over thus lead to one popup until reset allows
// the next.
TEST(EndPopupOnce, SchedulesOnceUntilReset) {
    wd::EndPopupOnce once;
    EXPECT_TRUE(once.schedule());
    EXPECT_FALSE(once.schedule());
    once.reset();
    EXPECT_TRUE(once.schedule());
}

}  // namespace

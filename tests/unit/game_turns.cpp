// The game screen's turns without a word and its loading, on a recording screen and the
// manual clock: swaps, passes, forfeits, the hand-over, the layout from the saved tile
// places, the rack's first showing, refreshes during a pending move, a failed save's
// rollback and the end popup of a record with unseen winners.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/DatabaseManager.h"
#include "core/LocalizedStrings.h"
#include "game/screen/GameSceneLoading.h"
#include "game/screen/GameSceneTurns.h"
#include "platform/Timers.h"
#include "support/TurnHostFake.h"

namespace wd {
namespace {

using wdtest::FakeTurnHost;
using wdtest::MoveFixture;

// The variable must be set and hold at least one character; otherwise the strings come from the
// source tree.
std::filesystem::path stringsFile() {
    if (const char* dir = std::getenv("WD_RESOURCE_DIR"); dir && *dir)
        return std::filesystem::path(dir) / "strings.json";
    return std::filesystem::path(WD_SOURCE_DIR) / "resources" / "strings.json";
}

// A whole game screen without drawing: a match fixture, a recording host, and the real loading and
// turn logic on top of them. The order of the members matters, as C++ builds them in declaration
// order and each later one is given earlier ones: the host needs the fixture, loading needs host,
// strings and timers, and turns needs loading as well.
struct Screen {
    MoveFixture f;
    FakeTurnHost host{f};
    LocalizedStrings strings{stringsFile(), "en_GB"};
    platform::TimerService timers{f.clock};
    GameSceneLoading loading{{host, strings, timers}};
    GameSceneTurns turns{{host, loading, strings, timers}};

    // Bea plays blue and is to move, Rob plays red. In an online match the viewer must be named,
    // so the host is told that it is Bea. Both racks are dealt before matchOpened, so the opening
    // finds tiles in place.
    explicit Screen(const std::string& matchType) : f(7, {{blue, "bea"}, {red, "rob"}}, blue, matchType) {
        if (matchType == turnBasedPlay) host.username = "bea";
        host.deal(blue);
        host.deal(red);
        loading.matchOpened();
    }
    // Time moves in steps of 1 ms with an update after each. A timer started by another timer's
    // callback therefore counts from the right moment, and a test can check the state 1 ms before
    // something is due.
    void wait(int ms) {
        for (int i = 0; i < ms; ++i) {
            f.clock.advance(platform::Millis{1});
            timers.update();
        }
    }
    [[nodiscard]] std::string text(const char* key) { return strings.localize(key); }
    MatchGame& game() { return *f.match->game(1); }
    // The viewer's first n rack tiles into the swap slots.
    std::vector<int> intoSwapSlots(int n) {
        std::vector<int> keys;
        auto& rack = host.racks[blue];
        // Takes the first tile of what is left in each round, so n must not exceed the rack's
        // size. The tile is copied to the swap slots before the erase, which makes the iterator
        // invalid.
        for (int i = 0; i < n; ++i) {
            auto it = rack.begin();
            keys.push_back(it->first);
            host.toSwap[it->first] = it->second;
            rack.erase(it);
        }
        return keys;
    }
};

// ---- Swap

TEST(Swap, RefusedWhenTheBagHoldsFewerTilesThanTheSlots) {
    Screen s(turnBasedPlay);
    auto& bag = s.host.bags[blue];
    while (bag.size() > 1) bag.erase(bag.begin());
    s.intoSwapSlots(2);
    s.turns.swapTilesInSwapRack();
    // A refused swap must not use up the turn: no guess is counted, and the checks below find
    // popover and tiles as they were, ready for another choice.
    EXPECT_EQ(s.host.guesses, 0);
    EXPECT_EQ(s.host.count("disableToolbarButtons"), 1);
    ASSERT_EQ(s.host.alerts.size(), 1U);
    EXPECT_EQ(s.host.alerts[0].message, "You only have 1 tile left in your bag, so you can't swap 2.");
    EXPECT_EQ(s.host.alerts[0].positiveTitle, "OK");
    EXPECT_EQ(s.host.count("hideSwapPopover"), 0) << "the popover stays open";
    EXPECT_EQ(s.host.toSwap.size(), 2U) << "the tiles stay in the slots";
}

TEST(Swap, NothingInTheSlotsDoesNothing) {
    Screen s(turnBasedPlay);
    s.turns.swapTilesInSwapRack();
    // A full second is more than the 600 ms after which a real swap is saved, so a late save would
    // be seen too.
    s.wait(1000);
    EXPECT_TRUE(s.host.alerts.empty());
    EXPECT_TRUE(s.host.saves.empty());
    EXPECT_EQ(s.host.count("hideSwapPopover"), 0);
}

TEST(Swap, OnlineReplacementsAreNeverTheSwappedTilesAndTheSwapIsSent) {
    Screen s(turnBasedPlay);
    const auto swapped = s.intoSwapSlots(2);
    s.turns.swapTilesInSwapRack();
    EXPECT_EQ(s.host.count("hideSwapPopover"), 1);
    // No time has passed since the swap began, yet the rack is full again: five tiles kept and two
    // drawn.
    EXPECT_EQ(s.host.racks[blue].size(), 7U) << "the replacements first";
    for (int key : swapped) EXPECT_FALSE(s.host.racks[blue].contains(key));
    s.wait(300);
    for (int key : swapped) {
        EXPECT_TRUE(s.host.bags[blue].contains(key)) << "back in the bag after 300 ms";
        EXPECT_EQ(s.host.all[key]->location, "bag");
    }
    EXPECT_TRUE(s.host.toSwap.empty());
    // At 300 ms the swapped tiles are back in the bag but nothing is sent; the save follows 300 ms
    // later.
    EXPECT_TRUE(s.host.saves.empty());
    s.wait(300);
    ASSERT_EQ(s.host.saves.size(), 1U);
    EXPECT_EQ(s.host.busy, std::vector<std::string>{"Sending Move..."});
    EXPECT_EQ(s.f.match->pushMessage, "bea swapped 2 tiles");
    EXPECT_EQ(s.f.match->lastMoveKind, MoveKind::swapped);
    EXPECT_EQ(s.f.match->recentlyPlayedWordScoringZone, "none");
    EXPECT_EQ(s.game().currentPlayerColor, red);
    // The turn has already gone to red on this screen, but the move stays pending, because the
    // test hasn't answered the save.
    EXPECT_TRUE(s.loading.movePending());
}

TEST(Swap, ARefreshBeforeTheSwapIsSentWaitsForItsSave) {
    Screen s(turnBasedPlay);
    s.intoSwapSlots(2);
    s.turns.swapTilesInSwapRack();
    s.loading.refreshVisibleGameBoard();  // a push 100 ms after SWAP
    s.wait(600);
    ASSERT_EQ(s.host.saves.size(), 1U);
    EXPECT_TRUE(s.host.fetches.empty()) << "the racks drawn by the swap are not laid over";
    // The host keeps the completion until a test calls it, which here plays the backend's answer.
    // That answer releases the refresh that was held back.
    s.host.saves[0].completion(true);
    EXPECT_EQ(s.host.fetches.size(), 1U);
}

TEST(Swap, OneTileHasNoPluralEnding) {
    Screen s(turnBasedPlay);
    s.intoSwapSlots(1);
    s.turns.swapTilesInSwapRack();
    s.wait(600);
    EXPECT_EQ(s.f.match->pushMessage, "bea swapped 1 tile");
}

// ---- Pass and forfeit

TEST(Pass, WaitsForTilesOnTheBoardToFlyHome) {
    for (const bool tilesOut : {false, true}) {
        Screen s(turnBasedPlay);
        if (tilesOut) {
            auto tile = s.host.racks[blue].begin()->second;
            // Putting the tile into the board's map is enough to make the pass see a tile that has
            // to fly home, which lengthens the wait from 300 to 1100 ms.
            s.f.board->playedLetterTiles[tile->letterTileKey] = tile;
        }
        s.turns.passTurn();
        EXPECT_EQ(s.host.count("recallAllTiles"), 1);
        EXPECT_EQ(s.host.guesses, 0);
        const int wait = tilesOut ? 1100 : 300;
        // Stopping 1 ms short and then adding it pins the delay exactly, so a save that comes
        // early fails as well as one that comes late.
        s.wait(wait - 1);
        EXPECT_TRUE(s.host.saves.empty()) << wait;
        s.wait(1);
        ASSERT_EQ(s.host.saves.size(), 1U) << wait;
        EXPECT_EQ(s.f.match->pushMessage, "bea passed on their turn");
        EXPECT_EQ(s.f.match->lastMoveKind, MoveKind::passed);
        EXPECT_EQ(s.f.match->recentlyPlayedTileKeyArrayWithAnimationIndex, (std::map<std::string, int>{{"999", 999}}));
        EXPECT_EQ(s.game().currentPlayerColor, red);
    }
}

TEST(Forfeit, OnlineGoesToEveryPlayerWithoutBusyOverlay) {
    Screen s(turnBasedPlay);
    s.turns.forfeitTurnAfterUsingAllGuesses();
    EXPECT_EQ(s.host.count("recallAllTiles"), 1);
    // Unlike a pass, an online forfeit takes the long wait of 1100 ms even though no tile was laid
    // on the board.
    s.wait(1099);
    EXPECT_TRUE(s.host.saves.empty());
    s.wait(1);
    ASSERT_EQ(s.host.saves.size(), 1U);
    EXPECT_EQ(s.f.match->pushMessage, "bea used up all their word guesses and forfeited their turn");
    EXPECT_EQ(s.f.match->lastMoveKind, MoveKind::forfeited) << "the manager sends a forfeit to everyone by its kind";
    EXPECT_TRUE(s.host.busy.empty());
    EXPECT_TRUE(s.host.alerts.empty());
}

TEST(Forfeit, InPassAndPlayItIsAPassWithTheHandOver) {
    Screen s(passAndPlay);
    s.turns.forfeitTurnAfterUsingAllGuesses();
    // The short wait of a pass with an empty board applies, and an alert comes where the online
    // match would save. The kind is recorded as passed, not forfeited.
    s.wait(300);
    ASSERT_EQ(s.host.alerts.size(), 1U);
    EXPECT_EQ(s.host.alerts[0].message, "Nice move! Hide your rack now, then pass the device to rob.");
    EXPECT_EQ(s.f.match->lastMoveKind, MoveKind::passed);
    EXPECT_TRUE(s.host.saves.empty());
}

// ---- Hand-over

TEST(HandOver, NamesTheNextPlayerAndShowsOnlyHisRack) {
    // The hand-over runs in fixed steps: pass, 300 ms, the first alert, HIDE RACK, 1400 ms, then
    // the save and the second alert, and at last SHOW RACK. The turn changes between the two
    // alerts, while both racks are hidden.
    Screen s(passAndPlay);
    s.turns.passTurn();
    s.wait(300);
    ASSERT_EQ(s.host.alerts.size(), 1U);
    EXPECT_EQ(s.host.alerts[0].positiveTitle, "HIDE RACK");
    s.host.alerts[0].positive();
    EXPECT_EQ(s.host.racksHidden, std::vector<std::string>{blue});
    for (const auto& [key, tile] : s.host.racks[blue]) EXPECT_FALSE(s.host.screen[key].visible);
    s.wait(1399);
    EXPECT_TRUE(s.host.saves.empty());
    s.wait(1);
    ASSERT_EQ(s.host.saves.size(), 1U) << "the turn passed and saved";
    EXPECT_EQ(s.game().currentPlayerColor, red);
    // The second alert is already up although the test has not answered the save, so the hand-over
    // does not wait for it.
    ASSERT_EQ(s.host.alerts.size(), 2U);
    EXPECT_EQ(s.host.alerts[1].title, "Ready, rob?");
    EXPECT_EQ(s.host.alerts[1].positiveTitle, "SHOW RACK");
    EXPECT_TRUE(s.host.racksShown.empty()) << "between HIDE RACK and SHOW RACK no rack is visible";
    // This runs over the tiles the screen knows, not just the two racks, so a tile shown by
    // mistake anywhere would be found.
    for (const auto& [key, on] : s.host.screen) EXPECT_FALSE(on.visible) << key;
    s.host.alerts[1].positive();
    s.wait(1);
    EXPECT_EQ(s.host.racksShown, std::vector<std::string>{red});
    for (const auto& [key, tile] : s.host.racks[blue]) EXPECT_FALSE(s.host.screen[key].visible);
    for (const auto& [key, tile] : s.host.racks[red]) EXPECT_TRUE(s.host.screen[key].visible);
}

// ---- Dealing and the rack's first showing

TEST(Deal, DealsEverySeatAndPassAndPlaySavesLocally) {
    Screen s(passAndPlay);
    // The score and the game-over flag are set first, so that the checks below prove a reset and
    // not mere starting values.
    s.game().scoreFor(blue).score = 12;
    s.game().gameOver = true;
    s.loading.dealNewGameResettingScoresAndShowingRack(true, true);
    EXPECT_EQ(s.game().scoreOf(blue), 0);
    EXPECT_FALSE(s.game().gameOver);
    EXPECT_EQ(s.host.racks[blue].size(), 7U);
    EXPECT_EQ(s.host.racks[red].size(), 7U);
    // The match seats blue and red alone, so green must get nothing.
    EXPECT_TRUE(s.host.racks[green].empty()) << "an unseated colour is not dealt";
    ASSERT_EQ(s.host.saves.size(), 1U);
    EXPECT_TRUE(s.host.saves[0].isAdvancing);
}

TEST(RackShow, SavesTheDealAndAcceptsTheChallengeOnlyWhenTheRowHasItsValues) {
    Screen s(turnBasedPlay);
    s.loading.showTileRackForOnlineGameForLoggedInPlayer();
    s.wait(700);
    EXPECT_EQ(s.host.racksShown, std::vector<std::string>{blue});
    // The row has neither flag yet, so the rack is shown but nothing may be written from guesses.
    EXPECT_TRUE(s.host.saves.empty()) << "a row without its values: the rack only";

    // The row holds its flags as text. Once both are there and read "false", the same call also
    // saves, again after 700 ms.
    s.host.rows["match-1"] = {{"racksSaved", "false"}, {"challengeAccepted", "false"}};
    s.loading.showTileRackForOnlineGameForLoggedInPlayer();
    s.wait(699);
    EXPECT_TRUE(s.host.saves.empty());
    s.wait(1);
    ASSERT_EQ(s.host.saves.size(), 1U);
    EXPECT_TRUE(s.game().racksSaved);
    EXPECT_TRUE(s.f.match->players[blue].challengeAccepted);
    // Each flag is kept twice, in the match and as text in the row, and both copies must change
    // together.
    EXPECT_EQ(s.host.rows["match-1"]["racksSaved"], "true");
    EXPECT_EQ(s.host.rows["match-1"]["challengeAccepted"], "true");
}

// ---- Layout

TileInfoEntry entry(const std::string& loc, std::optional<int> rki, std::optional<int> row = {},
                    std::optional<int> col = {}, bool wdk = false) {
    TileInfoEntry e;
    e.loc = loc;
    e.rki = rki;
    e.row = row;
    e.col = col;
    e.apl = loc == "board";
    e.wdk = wdk;
    return e;
}

TEST(Layout, RoundTripFromTileInfoWithOtherRacksInvisibleAndTheLastMoveAnimated) {
    Screen s(turnBasedPlay);
    // The board was last updated at 100 and the record saved at 200, so the record counts as new
    // and its last move is replayed. The layout then writes 200 to the row, which is why the same
    // record laid out again below is no longer new.
    s.host.rows["match-1"]["boardUpdatedTimeStamp"] = "100";
    s.f.match->lastSaved = 200;
    s.f.match->previousMoveWasMadeInGameNo = 1;
    s.f.match->lastMoveKind = MoveKind::played;
    s.f.match->recentlyPlayedWordScoringZone = "bottom";
    // Maps each tile of the last move to its turn in the replay: 101 goes first, then 102.
    s.f.match->recentlyPlayedTileKeyArrayWithAnimationIndex = std::map<std::string, int>{{"101", 1}, {"102", 2}};
    auto& info = s.game().tileInfo;
    // The entries carry no colour, since it follows from the key: 1 and 2 are blue, 101 to 103 are
    // red. A tile without an entry belongs in its bag.
    info = {{"1", entry("rack", 2)}, {"2", entry("rack", 5)}, {"101", entry("board", 1, 7, 6)},
            {"102", entry("board", 2, 7, 7)}, {"103", entry("rack", 1)}};
    s.loading.layOutLetterTilesFromTileInfo(true, false, false, platform::Millis{0});

    EXPECT_EQ(s.host.racks[blue].size(), 2U);
    EXPECT_EQ(s.host.all[2]->rackIndex, 5);
    EXPECT_TRUE(s.host.screen[1].visible) << "the viewer's rack on a refresh";
    EXPECT_FALSE(s.host.screen[103].visible) << "another colour's rack is never visible";
    EXPECT_TRUE(s.f.board->letterTilesOnBoard[red].contains(101));
    EXPECT_EQ(s.f.board->boardTile(7, 7)->letterTile, s.host.all[102]);
    EXPECT_FALSE(s.host.screen[101].visible) << "waits for its turn in the animation";
    EXPECT_EQ(s.host.rows["match-1"]["boardUpdatedTimeStamp"], "200");
    // Blue has 50 tiles, two of which are on the rack.
    EXPECT_EQ(s.host.bags[blue].size(), 48U) << "every other tile is in its bag";
    // The replay comes in two stages: after 300 ms the board scrolls to the scoring zone of the
    // move, and by 700 ms the tiles have been animated. Until then they are on the board but not
    // visible.
    s.wait(300);
    EXPECT_EQ(s.host.count("scrollTo bottom"), 1);
    s.wait(400);
    EXPECT_TRUE(s.host.screen[101].animated);
    EXPECT_EQ(s.host.screen[102].animationIndex, 2);
    EXPECT_EQ(s.loading.rememberedSquares().at(102), (SquarePos{7, 7}));

    // The same record again: older than the board now, nothing animates.
    s.loading.layOutLetterTilesFromTileInfo(true, false, false, platform::Millis{0});
    EXPECT_TRUE(s.host.screen[101].visible);
    s.wait(300);
    EXPECT_FALSE(s.host.screen[101].animated);
}

TEST(Layout, AMovedTileSlidesFromItsRememberedSquareAndAnApexTileEndsTheGame) {
    Screen s(turnBasedPlay);
    s.game().tileInfo = {{"101", entry("board", 1, 4, 4)}};
    s.loading.layOutLetterTilesFromTileInfo(false, false, false, std::nullopt);
    s.wait(300);
    // The square is remembered for the next layout, which uses it as the start of a slide.
    EXPECT_EQ(s.loading.rememberedSquares().at(101), (SquarePos{4, 4}));

    s.f.match->recentlyPlayedTileKeyArrayWithAnimationIndex = std::map<std::string, int>{{"101", 1}};
    s.game().tileInfo = {{"101", entry("board", 1, 1, 7, true)}};  // onto the top apex
    s.loading.layOutLetterTilesFromTileInfo(false, true, false, std::nullopt);
    // The new record puts the tile at row 1, column 7, but its slide must begin at the remembered
    // 4, 4. The record alone doesn't tell where the tile was before.
    EXPECT_EQ(s.host.screen[101].start, (SquarePos{4, 4}));
    EXPECT_TRUE(s.host.all[101]->wendraked);
    // The test never sets gameOver, so it comes from the layout finding the tile on the apex.
    EXPECT_TRUE(s.game().gameOver) << "a tile on an apex star shows the game as over";
}

TEST(Layout, ALaterLayoutCancelsTheReplayOfAnEarlierOne) {
    Screen s(turnBasedPlay);
    s.f.match->recentlyPlayedTileKeyArrayWithAnimationIndex = std::map<std::string, int>{{"101", 1}};
    s.game().tileInfo = {{"101", entry("board", 1, 4, 4)}};
    s.loading.layOutLetterTilesFromTileInfo(false, true, false, std::nullopt);
    s.game().tileInfo.clear();  // a newer record: the tile went back to its bag
    // This runs before the first layout's timers have fired. The list of recently played tiles
    // still names 101, so a replay left running would bring back a tile that is now in its bag.
    s.loading.layOutLetterTilesFromTileInfo(false, false, false, std::nullopt);
    s.wait(1000);
    EXPECT_FALSE(s.host.screen[101].animated) << "no tile of the older record comes back on screen";
    EXPECT_EQ(s.host.screen[101].where, "bag");
}

TEST(Layout, NothingWhileMovingToTheNextGame) {
    Screen s(turnBasedPlay);
    s.host.movingToNextGame = true;
    s.game().tileInfo = {{"101", entry("board", 1, 4, 4)}};
    s.loading.layOutLetterTilesFromTileInfo(true, false, false, platform::Millis{0});
    // The saved place exists and would normally be laid out, so an untouched board shows that the
    // flag stops the layout.
    EXPECT_FALSE(s.f.board->letterTilesOnBoard[red].contains(101));
}

// ---- Refreshes, failed saves and the end popup

TEST(PendingMove, APushBetweenYesAndTheSaveWaitsForTheSave) {
    Screen s(turnBasedPlay);
    // A full copy, taken before the move starts, so it can later play the part of a stale answer
    // from the backend.
    const MatchState beforeMove = *s.f.match;
    // From this call until the save is answered the screen is ahead of the backend. A refresh
    // asked for in between is put off, since laying out the fetched record would undo the
    // committed tiles.
    s.loading.moveStarted();  // YES: the tiles are committed
    s.loading.refreshVisibleGameBoard();
    EXPECT_TRUE(s.host.fetches.empty()) << "no pre-move record is fetched and laid out";
    s.game().tileInfo = {{"1", entry("board", 1, 7, 7)}};
    s.loading.saveOwnMove({});
    ASSERT_EQ(s.host.saves.size(), 1U);
    EXPECT_EQ(s.host.count("hideBusyOverlay"), 0) << "Sending Move... stays until the save answers";
    s.host.saves[0].completion(true);
    ASSERT_EQ(s.host.fetches.size(), 1U) << "the refresh runs once the save has landed";

    // A record fetched before a move began arrives after it: it waits for that move too.
    s.loading.moveStarted();
    s.host.fetches[0].callback(beforeMove);
    // The stale copy was taken before the entry for tile 1 was added, so adopting it would lose
    // the first move.
    EXPECT_EQ(s.f.match->game(1)->tileInfo.size(), 1U) << "the older record was not adopted";
}

TEST(PendingMove, OnlyThisScreensOwnFailedSaveRollsBackAndToWhatTheBackendHolds) {
    Screen s(turnBasedPlay);
    // A first move lands.
    s.loading.moveStarted();
    s.game().tileInfo = {{"1", entry("board", 1, 7, 7)}};
    s.loading.saveOwnMove({});
    // The answer makes the first move the state to return to, so a later failure must not go back
    // as far as the opening.
    s.host.saves[0].completion(true);
    // A second one fails.
    s.loading.moveStarted();
    s.game().tileInfo = {{"1", entry("board", 1, 7, 7)}, {"2", entry("board", 2, 7, 8)}};
    // Starts as true, so that false afterwards proves the callback ran and was told of the
    // failure.
    bool heard = true;
    s.loading.saveOwnMove([&](bool saved) { heard = saved; });
    s.host.saves[1].completion(false);
    EXPECT_FALSE(heard);
    ASSERT_EQ(s.host.alerts.size(), 1U);
    EXPECT_EQ(s.host.alerts[0].title, "Error!");
    EXPECT_EQ(s.host.alerts[0].message, s.text("yourMoveFailedToSendMessage"));
    // Pressing the alert's button comes before the board is compared. Tile 1 must still lie on it,
    // and tile 2, which was part of the failed move alone, must be gone.
    s.host.alerts[0].positive();
    EXPECT_EQ(s.f.match->game(1)->tileInfo.size(), 1U) << "back to the first move, which the backend holds";
    EXPECT_TRUE(s.f.board->letterTilesOnBoard[blue].contains(1));
    EXPECT_FALSE(s.f.board->letterTilesOnBoard[blue].contains(2));

    // A late second answer of an older save changes nothing.
    s.host.saves[1].completion(false);
    EXPECT_EQ(s.host.alerts.size(), 1U);
}

TEST(PendingMove, ASaveOfAMatchNoLongerOnScreenRollsNothingBack) {
    Screen s(turnBasedPlay);
    s.loading.moveStarted();
    s.loading.saveOwnMove({});
    MatchState other = *s.f.match;
    other.objectId = "match-2";
    // The screen moves to another match while the first one's save is unanswered. The failure that
    // follows belongs to match-1, so it may neither raise an alert nor touch match-2.
    s.loading.loadMatchFromPlayNowEvent(&other);
    s.host.saves[0].completion(false);
    EXPECT_TRUE(s.host.alerts.empty());
    EXPECT_EQ(s.f.match->objectId, "match-2");
}

TEST(EndPopup, ShowsOnceWhenOpeningANewerRecordWithUnseenWinners) {
    Screen s(turnBasedPlay);
    MatchState finished = *s.f.match;
    finished.game(1)->winners = {"bea"};
    finished.game(1)->gameOver = true;
    // A later save time than that of the record on screen makes this copy the newer one.
    finished.lastSaved = 500;
    s.loading.loadMatchFromPlayNowEvent(&finished);  // schedules it after 2000 ms
    s.wait(300);                                     // the notices: their rule 1 asks again
    // Together with the 300 ms before, this passes both moments at which the popup could appear:
    // 2000 ms from the opening, and 2500 ms after the notices, which is 2800 ms in all.
    s.wait(3000);
    EXPECT_EQ(s.host.count("showEndOfGamePopup"), 1);
}

TEST(EndPopup, TheOpeningAndTheNoticesAskingBothShowItOnce) {
    Screen s(turnBasedPlay);
    s.game().winners = {"bea"};
    s.loading.scheduleEndOfGamePopup(platform::Millis{2000});  // as the opening does
    s.loading.showNoticesAfterLoadingSinceTimeStamp(0);        // rule 1 asks after 2500 ms
    // Both requests, at 2000 and 2500 ms, fall inside this wait, so a second popup would be
    // counted.
    s.wait(3000);
    EXPECT_EQ(s.host.count("showEndOfGamePopup"), 1);
}

TEST(EndPopup, EachGameOfAPassAndPlayMatchShowsItsOwnOnce) {
    Screen s(passAndPlay);
    ASSERT_EQ(s.f.match->numberOfGames(), 2);
    s.game().winners = {"bea"};
    s.game().gameOver = true;
    // Each game asks twice, and the second request must be swallowed. The count goes from 1 to 2
    // and not to 4, so the memory of having shown the popup belongs to a game and not to the whole
    // screen.
    s.loading.showEndOfGamePopupOnce();  // the move that ended game 1
    s.loading.showEndOfGamePopupOnce();
    EXPECT_EQ(s.host.count("showEndOfGamePopup"), 1);
    // BEGIN GAME: game 2 is dealt, played and ended on the same screen.
    s.f.match->gameNumberInProgress = 2;
    s.loading.dealNewGameResettingScoresAndShowingRack(true, true);
    s.f.match->game(2)->winners = {"rob"};
    // The last game ends through the match flag; game 2's own gameOver is not set here, and the
    // popup must still come.
    s.f.match->matchOver = true;
    s.loading.showEndOfGamePopupOnce();
    s.loading.showEndOfGamePopupOnce();
    EXPECT_EQ(s.host.count("showEndOfGamePopup"), 2) << "the last game's end popup shows too";
}

TEST(Notices, AStoredPushGoesToTheOpenChatAndAnOwnPushIsUpToDate) {
    Screen s(turnBasedPlay);
    s.host.chatOpen = true;
    // A stored push is used up when shown: with the chat open it goes to the chat's drop-down in
    // place of a banner, and its entry is removed so it can't appear again.
    s.host.userDefaults[userDefaultKeys::currentPushMessage] = "rob played CAT";
    s.loading.showNoticesAfterLoadingSinceTimeStamp(0);
    EXPECT_EQ(s.host.count("chatDropDown rob played CAT"), 1);
    EXPECT_TRUE(s.host.banners.empty());
    EXPECT_FALSE(s.host.userDefaults.contains(userDefaultKeys::currentPushMessage));

    s.host.chatOpen = false;
    s.f.match->pushMessage = "bea played DOG";
    s.f.match->lastSaved = 10;
    // The match's push equals the one this row last sent, so the news is the viewer's own move.
    // The banner then says that the game is up to date and doesn't repeat the move to the one who
    // made it.
    s.host.rows["match-1"]["lastSentPushMessage"] = "bea played DOG";
    s.loading.showNoticesAfterLoadingSinceTimeStamp(0);
    ASSERT_EQ(s.host.banners.size(), 1U);
    EXPECT_EQ(s.host.banners[0], (std::pair<std::string, bool>{"Game is up to date", false}));
}

}  // namespace
}  // namespace wd

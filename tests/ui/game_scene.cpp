// The game screen as a player uses it: opened with a match, the score tiles and the
// toolbar, the 200 tiles, the rack, and tiles dragged with the finger through real hit
// testing on the manual clock, at scale 1, zoomed and while the board turns back from the
// full view.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Constants.h"
#include "game/screen/GameScene.h"
#include "platform/TreeDump.h"
#include "support/ShotDirectory.h"
#include "support/TestApplication.h"

namespace wd {
namespace {

using namespace std::chrono_literals;
using platform::Millis;
using platform::TouchPhase;

std::filesystem::path shotDirectory() { return wdtest::shotDirectory("WD_GAME_SHOTS", "game-shots"); }

// Tally of the seams the scene has called. The optionals stay empty until their seam runs for the
// first time, so a test must assert the matching count before it dereferences one of them.
struct Calls {
    int deal = 0, layOut = 0, notices = 0, chatMarker = 0, endPopup = 0, rackShown = 0, play = 0, pass = 0;
    std::optional<LayOutOptions> lastLayOut;
    std::optional<std::int64_t> noticesSince;
};

// The application with the game screen opened on a match of the given seats.
struct GameScreen {
    // Declared first because the constructor takes the clock from it and opens the scene through
    // its scene manager.
    wdtest::TestApplication app;
    Calls calls;
    // Borrowed: the scene manager builds the scene through the factory registered below. Once a
    // test removes the scene from the manager, this pointer must not be used again.
    GameScene* scene = nullptr;
    // Shared with the scene through the scene parameters, so a test can change the match after
    // opening and have the scene pick it up at its next update or rebuild.
    std::shared_ptr<MatchState> match;

    // Seats the given colours, makes firstPlayer the opener and the colour to move in each game,
    // lets adjust override any of that, and only then opens the scene. It returns 100 ms into the
    // scene's life, so delays that a test measures from the opening are already 100 ms old at its
    // first line.
    GameScreen(int size, std::vector<std::string> seats, const std::string& firstPlayer = blue,
               std::function<void(MatchState&)> adjust = {}) {
        match = std::make_shared<MatchState>(MatchState::create(app->clock()));
        match->boardSize = size;
        // Whatever seats the fresh match came with are dropped, so the given list alone decides
        // who plays.
        match->players.clear();
        for (const auto& c : seats) {
            MatchPlayer p;
            p.color = c;
            p.username = "player " + c;
            match->players[c] = p;
        }
        for (auto& [key, g] : match->games) {
            g.firstTurnPlayer = firstPlayer;
            g.currentPlayerColor = firstPlayer;
        }
        // Runs after the defaults, so it can replace them, and before the scene is opened, since
        // the opening reads the match to choose between dealing and laying out saved tiles.
        if (adjust) adjust(*match);
        GameSceneSeams seams;
        // The seams only count and record. Nothing is dealt or laid out by them, which is why
        // racks stay empty until a test draws tiles itself. They hold a pointer to this fixture,
        // so it has to stay at the same address while the scene can call them.
        seams.dealNewGameResettingScoresAndShowingRack = [this](GameScene&) { ++calls.deal; };
        seams.layOutLetterTilesFromTileInfo = [this](GameScene&, const LayOutOptions& o) {
            ++calls.layOut;
            calls.lastLayOut = o;
        };
        seams.showNoticesAfterLoadingSinceTimeStamp = [this](GameScene&, std::int64_t t) {
            ++calls.notices;
            calls.noticesSince = t;
        };
        seams.updateNewChatMessageMarker = [this](GameScene&) { ++calls.chatMarker; };
        seams.showEndOfGamePopup = [this](GameScene&) { ++calls.endPopup; };
        seams.showTileRackForOnlineGameForLoggedInPlayer = [this](GameScene&) { ++calls.rackShown; };
        seams.checkPlacementOfPlayedTiles = [this](GameScene&) { ++calls.play; };
        seams.passTurn = [this](GameScene&) { ++calls.pass; };
        // The seams are captured by value because the factory outlives this constructor's local
        // variable.
        app->sceneManager().registerScene(GameScene::sceneName, [this, seams] {
            return std::make_unique<GameScene>(app->gameSceneServices(), seams);
        });
        platform::SceneChangeOptions o;
        o.time = 0ms;
        o.params[GameScene::matchStateParam] = match;
        app->sceneManager().gotoScene(GameScene::sceneName, o);
        scene = dynamic_cast<GameScene*>(app->sceneManager().scene(GameScene::sceneName));
        advance(100ms);
    }

    void advance(Millis by) { app->advance(by); }
    // Needs a board that was really built. With a board size of 0 the scene's board is null, and
    // such a test has to ask the scene directly.
    PlayingBoardView& board() const { return *scene->board(); }
    // Needs a seated viewer, as the colour is an empty optional otherwise. The rack helpers that
    // go through it share this condition.
    std::string viewer() const { return *scene->viewerColor(); }

    // Deals the viewer's rack from the bag, shown.
    void fillViewerRack() {
        auto& st = scene->state();
        scene->drawTilesFromBagToRack(st.letterTilesInBags[viewer()], st.letterTilesOnRacks[viewer()], true);
        // Gives the drawn tiles time to come to rest, because tests read a tile's position once
        // and then touch that point.
        advance(1500ms);
    }

    // Midpoint of the drawn bounds, in the coordinates that touches use: bounds from x 100 to 140
    // give 120. The result is a snapshot, so take it again after anything has moved, zoomed or
    // turned.
    static platform::Point centreOf(const platform::DisplayObject& o) {
        const platform::Bounds b = o.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    platform::Point squareOnScreen(int row, int col) const { return centreOf(*board().boardTileView(row, col)); }
    std::shared_ptr<LetterTile> rackTileInSlot(int slot) {
        // The rack is keyed by letter tile key, not by slot, so the slot has to be searched for. A
        // tile without a rack index never matches, and an empty slot gives null, which callers
        // that dereference the result must rule out.
        for (const auto& [key, t] : scene->viewerRack())
            if (t->data()->rackIndex == slot) return t;
        return nullptr;
    }

    // A drag from a point to where the drop point (30 above the finger) should land.
    void drag(platform::Point from, platform::Point dropAt, int steps = 6, Millis over = 200ms) {
        // Each step first lets time pass and then moves the finger along a straight line. The line
        // ends below the drop point by the offset, since a dragged tile floats above the finger.
        // With offset 30, a drag from y 800 to a drop at y 400 in 6 steps first moves to about 738
        // and last to 430.
        auto& stage = app->stage();
        stage.touch(TouchPhase::Began, from.x, from.y);
        const double offset = app->defaults().tileOffsetAboveFingerWhenMoving;
        for (int i = 1; i <= steps; ++i) {
            advance(over / steps);
            stage.touch(TouchPhase::Moved, from.x + (dropAt.x - from.x) * i / steps,
                        from.y + (dropAt.y + offset - from.y) * i / steps);
        }
        // The release comes at the last move's point with no time in between. The landing is not
        // waited for, so the caller advances the clock before checking where a tile has settled.
        stage.touch(TouchPhase::Ended, dropAt.x, dropAt.y + offset);
    }
    // Taps through the stage instead of calling the button's handler, so the button must be found
    // by hit testing at its centre. The indexes used here are 1 for SHUFFLE, 2 for RECALL, 3 for
    // SWAP and 5 for PLAY.
    void press(int toolbarIndex) {
        CustomButton* b = scene->toolbar()->button(toolbarIndex);
        const auto c = centreOf(*b);
        app->stage().touch(TouchPhase::Began, c.x, c.y);
        advance(50ms);
        app->stage().touch(TouchPhase::Ended, c.x, c.y);
    }
    void shot(const std::string& name) { app->renderer().writeStagePng(shotDirectory() / name); }
};

// ---- The shell

TEST(GameScreenShell, TwoHundredTilesInColourBlocksInLetterOrderWithTwoSeatsToo) {
    // Both seatings must give the same 200 tiles: unseated colours have their 50 tiles and their
    // bag too.
    for (const auto& seats : {std::vector<std::string>{red, blue}, std::vector<std::string>{red, yellow, blue, green}}) {
        GameScreen g(11, seats);
        const auto& all = g.scene->state().allLetterTiles;
        ASSERT_EQ(all.size(), 200U);
        EXPECT_EQ(all.begin()->first, 1);
        EXPECT_EQ(all.rbegin()->first, 200);
        const std::string blocks[] = {blue, green, red, yellow};
        std::string previousLetter;
        for (const auto& [key, tile] : all) {
            // Keys start at 1, so one is taken off before dividing: key 50 gives block 0 (blue),
            // key 51 block 1 (green), key 101 block 2 (red) and key 200 block 3 (yellow).
            EXPECT_EQ(tile->data()->playerColor, blocks[(key - 1) / 50]) << key;
            // The letter order starts afresh at keys 1, 51, 101 and 151, so those are not compared
            // with the tile before them. Equal neighbours are fine, as a letter can occur more
            // than once.
            if ((key - 1) % 50 != 0) EXPECT_LE(previousLetter, tile->data()->letter) << key;
            previousLetter = tile->data()->letter;
            EXPECT_EQ(tile->data()->location, "bag");
            EXPECT_EQ(tile->parent(), g.scene->bagGroup());
        }
        for (const auto& c : blocks) EXPECT_EQ(g.scene->state().letterTilesInBags.at(c).size(), 50U) << c;
    }
}

TEST(GameScreenShell, ScoreTilesFollowTheFirstPlayersOrderAndThePointerTheColourToMove) {
    GameScreen g(9, {red, blue}, blue);
    ASSERT_EQ(g.scene->scoreTiles().size(), 2U);
    const auto& tiles = g.scene->scoreTiles();
    // Blue first, then Red (Blue → Green → Red → Yellow, seated only).
    EXPECT_LT(tiles.at(blue)->x(), tiles.at(red)->x());
    g.advance(400ms);
    const double pointerX = g.scene->movePointer()->x();
    // A score tile's x is relative to its group, so the group's x is added before comparing it
    // with the pointer's.
    EXPECT_NEAR(pointerX, g.scene->scoreTilesGroup()->x() + tiles.at(blue)->x(), 1e-6);
    EXPECT_DOUBLE_EQ(g.scene->movePointer()->alpha(), 1);
    // y grows downwards, so the smaller value means that the pointer sits above the tile.
    EXPECT_LT(GameScreen::centreOf(*g.scene->movePointer()).y, GameScreen::centreOf(*tiles.at(blue)).y);
    EXPECT_EQ(tiles.at(blue)->scoreLabel()->text(), "0");

    // The game ends: the pointer goes.
    g.match->games.at("1").gameOver = true;
    // The match has no way to announce the change, so the pointer is refreshed by hand. It must
    // vanish at once, without the clock moving.
    g.scene->updateMovePointer();
    EXPECT_DOUBLE_EQ(g.scene->movePointer()->alpha(), 0);
}

TEST(GameScreenShell, TheThreeOpeningBranches) {
    {
        GameScreen g(7, {red, blue});  // nothing saved yet: a deal 600 ms after create
        EXPECT_EQ(g.calls.deal, 0);
        // With the fixture's own 100 ms this reaches 700 ms, past the 600 ms at which the deal is
        // due.
        g.advance(600ms);
        EXPECT_EQ(g.calls.deal, 1);
        EXPECT_EQ(g.calls.layOut, 0);
    }
    // Builds an adjust function that makes the match look stored: it has an id, a save stamp and
    // one tile already recorded. The tile record and id steer the opening to the laying out of
    // tiles instead of a deal.
    auto saved = [](std::int64_t lastSaved) {
        return [lastSaved](MatchState& m) {
            m.objectId = "match-1";
            m.lastSaved = lastSaved;
            m.games.at("1").tileInfo["3"] = TileInfoEntry{};
        };
    };
    {
        GameScreen g(7, {red, blue}, blue, saved(1000));  // newer than the local stamp (none: 0)
        EXPECT_EQ(g.calls.rackShown, 1);
        ASSERT_EQ(g.calls.layOut, 1);
        EXPECT_TRUE(g.calls.lastLayOut->forceLastMoveAnimation);
        EXPECT_EQ(g.calls.lastLayOut->extraDelay, 1000ms);
        EXPECT_EQ(g.calls.notices, 0);
        // The notices are held back at 100 ms and have come by 1100 ms. They are asked for since
        // 0, the local stamp, and not since the match's own 1000.
        g.advance(1000ms);
        EXPECT_EQ(g.calls.notices, 1);
        EXPECT_EQ(g.calls.noticesSince, 0);
        EXPECT_EQ(g.calls.deal, 0);
        EXPECT_EQ(g.app->appState().currentlyLoadedMatchObjectId, "match-1");
    }
    {
        // A save stamp of 0 is not newer than the local 0, so the last move is not forced to
        // replay. The winners make this a finished match, whose popup must still be absent at 1900
        // ms and present at 2200 ms, counting the fixture's 100 ms.
        GameScreen g(7, {red, blue}, blue, [&](MatchState& m) {
            saved(0)(m);
            m.winners = {"player Red"};
        });
        ASSERT_EQ(g.calls.layOut, 1);
        EXPECT_FALSE(g.calls.lastLayOut->forceLastMoveAnimation);
        EXPECT_EQ(g.calls.chatMarker, 1);
        g.advance(1800ms);
        EXPECT_EQ(g.calls.endPopup, 0);
        g.advance(300ms);
        EXPECT_EQ(g.calls.endPopup, 1);
    }
}

TEST(GameScreenShell, ANewBoardCrossFadesOverSixHundredMilliseconds) {
    GameScreen g(11, {red, blue}, red);
    auto oldScroll = g.board().scrollView();
    auto oldScores = g.scene->scoreTiles().at(red);
    bool completed = false;
    g.match->games.at("2").firstTurnPlayer = blue;
    g.scene->buildPlayingBoard([&] { completed = true; });
    auto newScroll = g.board().scrollView();
    ASSERT_NE(newScroll, oldScroll);
    // Half of the 600 ms fade. The wide limits only ask that the old board is clearly part way, so
    // they hold without an exactly linear fade.
    g.advance(300ms);
    EXPECT_GT(oldScroll->alpha(), 0.2);
    EXPECT_LT(oldScroll->alpha(), 0.8);
    EXPECT_FALSE(completed);
    // 700 ms in total, so the fade is over: the callback has run and the old scroll view has left
    // the display.
    g.advance(400ms);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(oldScroll->isRemoved());
    EXPECT_DOUBLE_EQ(newScroll->alpha(), 1);
    EXPECT_NE(g.scene->scoreTiles().at(red), oldScores);  // rebuilt after their fade
    // The scene keeps its own reference to the button, which has to move on to the new board's
    // button with the rebuild.
    EXPECT_EQ(g.board().fullBoardButton(), g.scene->fullBoardButton());
}

TEST(GameScreenShell, TilesLeftLabelCountsBagAndRack) {
    GameScreen g(11, {red, blue}, red);
    // The rack is empty here because the deal is only counted, so the bag alone makes up the
    // number. One tile also checks the singular wording.
    auto& st = g.scene->state();
    auto& bag = st.letterTilesInBags[red];
    while (bag.size() > 1) bag.erase(bag.begin());
    g.scene->updateTilesLeftLabel();
    EXPECT_EQ(g.scene->tilesLeftLabel()->text(), "1 tile left");
    bag.clear();
    g.scene->updateTilesLeftLabel();
    EXPECT_EQ(g.scene->tilesLeftLabel()->text(), "0 tiles left");
}

TEST(GameScreenShell, ABoardThatCannotBeBuiltLeavesTheScreen) {
    GameScreen g(0, {red, blue});
    // The scene object itself still exists without a board, so its members can be asked, but the
    // fixture's board() must not be called here.
    EXPECT_EQ(g.scene->board(), nullptr);
    EXPECT_EQ(g.calls.deal, 0);
    g.advance(1500ms);
    EXPECT_EQ(g.calls.deal, 0);  // nothing runs on a missing board
}

// ---- Rack

TEST(GameScreenRack, ABagOfThreeFillsThreeOfFiveFreeSlots) {
    GameScreen g(11, {red, blue}, red);
    auto& st = g.scene->state();
    auto& bag = st.letterTilesInBags[red];
    auto& rack = st.letterTilesOnRacks[red];
    // A full bag fills all seven slots, which sets up the partial refill below.
    g.scene->drawTilesFromBagToRack(bag, rack, true);
    ASSERT_EQ(rack.size(), 7U);
    // Two stay; five go back out of play, and the bag keeps three.
    while (rack.size() > 2) rack.erase(std::prev(rack.end()));
    while (bag.size() > 3) bag.erase(bag.begin());
    // Two tiles kept plus the three left in the bag make five, with two slots still empty. Drawing
    // has to stop at the empty bag.
    g.scene->drawTilesFromBagToRack(bag, rack, true);
    EXPECT_EQ(rack.size(), 5U);
    EXPECT_TRUE(bag.empty());
    // A set drops duplicates, so five entries for five tiles prove that no new tile was given a
    // slot already in use.
    std::set<int> slots;
    for (const auto& [k, t] : rack) slots.insert(*t->data()->rackIndex);
    EXPECT_EQ(slots.size(), 5U);
}

TEST(GameScreenRack, ShuffleOfFiveTilesWithGapsEndsInSlotsOneToFive) {
    GameScreen g(11, {red, blue}, red);
    g.fillViewerRack();
    auto& rack = g.scene->viewerRack();
    // Leaves slots 1, 3, 4, 6 and 7 taken. The shuffle must close the gaps as well as mix, and the
    // set compared below leaves the resulting order open.
    for (const int slot : {2, 5}) rack.erase(g.rackTileInSlot(slot)->data()->letterTileKey);
    g.scene->shuffleRack();
    g.advance(400ms);
    std::set<int> slots;
    for (const auto& [k, t] : rack) {
        slots.insert(*t->data()->rackIndex);
        EXPECT_NEAR(t->x(), g.scene->rackPositionForTile(*t).x, 1e-6);
    }
    EXPECT_EQ(slots, (std::set<int>{1, 2, 3, 4, 5}));
}

// ---- Dragging

TEST(GameScreenDrag, FromTheRackOntoTheBoardAtScaleOneAndZoomed) {
    for (const bool zoomed : {false, true}) {
        GameScreen g(11, {red, blue}, red);
        g.fillViewerRack();
        if (zoomed) {
            // A double tap zooms the board: two taps 100 ms apart on the same point, then 600 ms
            // for the zoom to finish.
            const auto c = g.squareOnScreen(11, 11);
            g.app->stage().touch(TouchPhase::Began, c.x, c.y);
            g.app->stage().touch(TouchPhase::Ended, c.x, c.y);
            g.advance(100ms);
            g.app->stage().touch(TouchPhase::Began, c.x, c.y);
            g.app->stage().touch(TouchPhase::Ended, c.x, c.y);
            g.advance(600ms);
            ASSERT_TRUE(g.board().isZoomedIn());
        }
        auto tile = g.rackTileInSlot(3);
        ASSERT_TRUE(tile);
        // The square is looked up after any zoom, so the drop aims at where it is now shown. A
        // position taken before the zoom would point at another place on the board.
        g.drag(GameScreen::centreOf(*tile), g.squareOnScreen(11, 12));
        g.advance(300ms);
        EXPECT_EQ(tile->data()->row, 11) << zoomed;
        EXPECT_EQ(tile->data()->col, 12) << zoomed;
        EXPECT_TRUE(g.board().model().playedLetterTiles.contains(tile->data()->letterTileKey));
        EXPECT_FALSE(g.scene->viewerRack().contains(tile->data()->letterTileKey));
        // A finished drag has to give back all it took: the tile leaves the drag layer, the scroll
        // view is unlocked and the stage focus is released. Anything still held would block later
        // touches or scrolling.
        EXPECT_EQ(g.scene->dragGroup()->numChildren(), 0);
        EXPECT_FALSE(g.board().scrollView()->isLocked());
        EXPECT_EQ(g.app->stage().focus(), nullptr);
        // PLAY is live now, SHUFFLE is not.
        g.advance(300ms);
        EXPECT_TRUE(g.scene->toolbar()->button(5)->touchEnabled());
        EXPECT_FALSE(g.scene->toolbar()->button(1)->touchEnabled());
        g.press(5);
        EXPECT_EQ(g.calls.play, 1);
    }
}

TEST(GameScreenDrag, ADropWhileTheBoardTurnsBackFromTheFullViewLandsUnderTheFinger) {
    GameScreen g(11, {red, blue}, red);
    g.fillViewerRack();
    g.board().fullBoardButtonActivated();
    g.advance(600ms);
    ASSERT_TRUE(g.board().isInFullView());
    auto tile = g.rackTileInSlot(4);
    const auto from = GameScreen::centreOf(*tile);
    auto& stage = g.app->stage();
    stage.touch(TouchPhase::Began, from.x, from.y);  // the pick-up restores the board
    g.advance(100ms);
    // The board must be caught part way between its level angle of 0 and the full view's -45, or
    // the test would not cover a turning board.
    ASSERT_NE(g.board().boardRotation(), 0);
    ASSERT_NE(g.board().boardRotation(), -45);
    // The square's position holds only for this instant of the turn. The touches below therefore
    // follow without advancing the clock, and the drag helper, which lets time pass between its
    // steps, cannot be used.
    const auto target = g.squareOnScreen(12, 11);
    const double offset = g.app->defaults().tileOffsetAboveFingerWhenMoving;
    stage.touch(TouchPhase::Moved, target.x, target.y + offset);
    stage.touch(TouchPhase::Ended, target.x, target.y + offset);
    // Read with no time passed since the release: the square is settled on the drop itself, not
    // when the tile's animation ends.
    EXPECT_EQ(tile->data()->row, 12);
    EXPECT_EQ(tile->data()->col, 11);
}

TEST(GameScreenDrag, ASecondTapWithinHalfASecondIsRefused) {
    GameScreen g(11, {red, blue}, red);
    g.fillViewerRack();
    auto tile = g.rackTileInSlot(2);
    const auto c = GameScreen::centreOf(*tile);
    auto& stage = g.app->stage();
    stage.touch(TouchPhase::Began, c.x, c.y);
    stage.touch(TouchPhase::Ended, c.x, c.y);
    EXPECT_EQ(tile->parent(), g.scene->rackGroup());
    g.advance(100ms);
    stage.touch(TouchPhase::Began, c.x, c.y);
    // 100 ms after the first touch the tile is not picked up. The next attempt comes 600 ms after
    // the first, outside the half second, and succeeds.
    EXPECT_EQ(g.scene->dragGroup()->numChildren(), 0);
    stage.touch(TouchPhase::Ended, c.x, c.y);
    g.advance(500ms);
    stage.touch(TouchPhase::Began, c.x, c.y);
    EXPECT_EQ(g.scene->dragGroup()->numChildren(), 1);
    stage.touch(TouchPhase::Cancelled, c.x, c.y);  // a cancelled touch ends the drag too
    EXPECT_EQ(g.scene->dragGroup()->numChildren(), 0);
    EXPECT_EQ(stage.focus(), nullptr);
}

TEST(GameScreenDrag, DroppedOnAnOpponentsZoneARackTileFliesBack) {
    GameScreen g(11, {red, blue}, red);
    g.fillViewerRack();
    auto tile = g.rackTileInSlot(5);
    // Red plays first: bottom zone Red, left Yellow, top Blue, right Green.
    g.drag(GameScreen::centreOf(*tile), g.squareOnScreen(11, 20));
    // The rack keeps its entry from the moment of the drop and no square is recorded. Only the
    // picture needs the 400 ms to fly back into the rack group, to the slot it had.
    EXPECT_FALSE(tile->data()->boardTile.has_value());
    EXPECT_TRUE(g.scene->viewerRack().contains(tile->data()->letterTileKey));
    g.advance(400ms);
    EXPECT_EQ(tile->parent(), g.scene->rackGroup());
    EXPECT_EQ(tile->data()->rackIndex, 5);
    EXPECT_FALSE(g.scene->state().tileIsReturningToRack);
}

TEST(GameScreenDrag, SwapSlotsFreeOccupiedAndOwn) {
    GameScreen g(11, {red, blue}, red);
    g.fillViewerRack();
    g.press(3);  // SWAP
    g.advance(400ms);
    ASSERT_TRUE(g.scene->state().swapPopoverIsShown);
    auto a = g.rackTileInSlot(1), b = g.rackTileInSlot(2), c = g.rackTileInSlot(3);
    g.drag(GameScreen::centreOf(*a), g.scene->swapSlotCentre(1));
    g.advance(300ms);
    EXPECT_TRUE(g.scene->state().letterTilesToSwap.contains(a->data()->letterTileKey));
    EXPECT_TRUE(g.scene->swapSlotIsOccupied(1));
    // From slot 1 to slot 2: slot 1 is freed.
    g.advance(300ms);
    // The same tile was last picked up 800 ms ago (a 200 ms drag and two waits of 300 ms), which
    // clears the half second in which a second touch is refused.
    g.drag(GameScreen::centreOf(*a), g.scene->swapSlotCentre(2));
    g.advance(300ms);
    EXPECT_FALSE(g.scene->swapSlotIsOccupied(1));
    EXPECT_TRUE(g.scene->swapSlotIsOccupied(2));
    EXPECT_EQ(a->data()->swapRackTile, 2);
    // Dropped on its own occupied slot it goes back to the rack.
    g.advance(300ms);
    g.drag(GameScreen::centreOf(*a), g.scene->swapSlotCentre(2));
    g.advance(300ms);
    EXPECT_FALSE(g.scene->state().letterTilesToSwap.contains(a->data()->letterTileKey));
    EXPECT_FALSE(g.scene->swapSlotIsOccupied(2));
    EXPECT_EQ(a->parent(), g.scene->rackGroup());
    // Swap mode keeps tiles off the board.
    g.advance(300ms);
    // (A square above the popover, which covers the board's centre.)
    g.drag(GameScreen::centreOf(*b), g.squareOnScreen(7, 11));
    // The refused drop changes neither side: the tile gets no square, does not become a swap tile
    // and remains in the rack.
    EXPECT_FALSE(b->data()->boardTile.has_value());
    EXPECT_FALSE(g.scene->state().letterTilesToSwap.contains(b->data()->letterTileKey));
    EXPECT_TRUE(g.scene->viewerRack().contains(b->data()->letterTileKey));

    // CANCEL with two tiles: the popover goes once the second has landed.
    g.advance(300ms);
    g.drag(GameScreen::centreOf(*b), g.scene->swapSlotCentre(1));
    g.advance(300ms);
    EXPECT_TRUE(g.scene->state().letterTilesToSwap.contains(b->data()->letterTileKey));
    g.drag(GameScreen::centreOf(*c), g.scene->swapSlotCentre(2));
    g.advance(300ms);
    EXPECT_TRUE(g.scene->state().letterTilesToSwap.contains(c->data()->letterTileKey));
    g.shot("swap-popover.png");
    const auto cancel = GameScreen::centreOf(*g.scene->cancelSwapButton());
    g.app->stage().touch(TouchPhase::Began, cancel.x, cancel.y);
    g.app->stage().touch(TouchPhase::Ended, cancel.x, cancel.y);
    g.advance(400ms);  // the first (slot 1, 75 ms + 300 ms) has landed, the second not yet
    EXPECT_TRUE(g.scene->state().swapPopoverIsShown);
    // By the same reckoning the second tile lands at 150 + 300 = 450 ms, well before the 900 ms
    // reached here.
    g.advance(500ms);
    EXPECT_FALSE(g.scene->state().swapPopoverIsShown);
    EXPECT_TRUE(g.scene->state().letterTilesToSwap.empty());
}

TEST(GameScreenDrag, RecallSendsEachTileHomeAfterItsSlotTimes75Ms) {
    GameScreen g(11, {red, blue}, red);
    g.fillViewerRack();
    auto a = g.rackTileInSlot(2), b = g.rackTileInSlot(6);
    g.drag(GameScreen::centreOf(*a), g.squareOnScreen(11, 11));
    g.advance(600ms);
    g.drag(GameScreen::centreOf(*b), g.squareOnScreen(11, 12));
    g.advance(600ms);
    ASSERT_EQ(g.board().model().playedLetterTiles.size(), 2U);
    g.press(2);  // RECALL
    // Slot 2 starts after 150 ms and lands 300 ms later; slot 6 starts after 450 ms.
    g.advance(470ms);
    EXPECT_EQ(a->parent(), g.scene->rackGroup());
    EXPECT_NE(b->parent(), g.scene->rackGroup());
    // 870 ms in total. Slot 6 started at 450 ms and needs 300 ms, so it landed at 750 ms. Both
    // tiles must be back in the slots they came from.
    g.advance(400ms);
    EXPECT_EQ(b->parent(), g.scene->rackGroup());
    EXPECT_EQ(a->data()->rackIndex, 2);
    EXPECT_EQ(b->data()->rackIndex, 6);
    EXPECT_TRUE(g.board().model().playedLetterTiles.empty());
}

TEST(GameScreenDrag, ATileMidDragDoesNotOutliveTheScreen) {
    GameScreen g(11, {red, blue}, red);
    g.fillViewerRack();
    auto tile = g.rackTileInSlot(1);
    const auto c = GameScreen::centreOf(*tile);
    g.app->stage().touch(TouchPhase::Began, c.x, c.y);
    g.app->stage().touch(TouchPhase::Moved, c.x + 50, c.y - 300);
    // Fetched while the scene exists, to show that the tile really is in the drag layer before the
    // screen is left.
    auto* dragLayer = g.scene->dragGroup();
    ASSERT_EQ(dragLayer->numChildren(), 1);
    // Away to a screen that starts nothing of its own, so whatever still runs is the game's.
    g.app->sceneManager().registerScene("blankScene", [] { return std::make_unique<platform::Scene>(); });
    // The scene is left first and removed second. The change takes no time and has no effect, so
    // no transition of its own can blur the check for running ones at the end.
    g.app->sceneManager().gotoScene("blankScene", {.effect = "", .time = 0ms, .params = {}});
    g.app->sceneManager().removeScene(GameScene::sceneName);
    g.advance(100ms);
    // The test's shared pointer keeps the tile object alive, so it can still be asked whether it
    // has left the display.
    EXPECT_TRUE(tile->isRemoved());
    EXPECT_EQ(g.app->stage().focus(), nullptr);
    g.app->stage().touch(TouchPhase::Ended, c.x, c.y);  // nothing left to end it on
    EXPECT_FALSE(g.app->transitions().hasRunning());
}

TEST(GameScreenDrag, AViewerWithoutASeatLooksButCannotTouchTiles) {
    // A turn-based match with an id and nobody seated as the viewer leaves the viewer's colour
    // empty.
    GameScreen g(11, {red, blue}, red, [](MatchState& m) {
        m.matchType = turnBasedPlay;
        m.objectId = "match-2";
    });
    EXPECT_FALSE(g.scene->viewerColor().has_value());
    // The rack helpers need a viewer's colour, so a tile is placed in the rack group by hand. Key
    // 101 is the first red tile, as (101 - 1) / 50 is block 2.
    auto tile = g.scene->state().allLetterTiles.at(101);
    g.scene->rackGroup()->insert(tile);
    tile->setAlpha(1);
    tile->setScale(0.78);
    tile->setPosition(g.scene->rackPositionForTile(*tile).x + 114, 0);
    const auto c = GameScreen::centreOf(*tile);
    g.app->stage().touch(TouchPhase::Began, c.x, c.y);
    EXPECT_EQ(g.scene->dragGroup()->numChildren(), 0);
    g.app->stage().touch(TouchPhase::Ended, c.x, c.y);
    // These calls have no rack or bag to work on and must come through without a viewer's colour.
    // The label then counts 0 tiles.
    g.scene->recallAllTiles();
    g.scene->shuffleRack();
    g.scene->updateTilesLeftLabel();
    EXPECT_EQ(g.scene->tilesLeftLabel()->text(), "0 tiles left");
}

// ---- Pictures (for a look, not a test)

TEST(GameScreenLook, PlayersSizesAndTiles) {
    struct Case {
        std::vector<std::string> seats;
        int size;
    };
    const Case cases[] = {{{red, blue}, 7}, {{red, yellow, blue}, 11}, {{red, yellow, blue, green}, 15}};
    for (const auto& c : cases) {
        GameScreen g(c.size, c.seats, red);
        g.fillViewerRack();
        const int n = c.size;
        g.drag(GameScreen::centreOf(*g.rackTileInSlot(1)), g.squareOnScreen(n, n));
        g.advance(400ms);
        g.drag(GameScreen::centreOf(*g.rackTileInSlot(2)), g.squareOnScreen(n, n + 1));
        g.advance(400ms);
        auto third = g.rackTileInSlot(3);
        const auto from = GameScreen::centreOf(*third);
        // The touches are sent one by one here, because the drag helper releases at the end and
        // the first picture needs the tile still held.
        g.app->stage().touch(TouchPhase::Began, from.x, from.y);
        g.advance(100ms);
        g.app->stage().touch(TouchPhase::Moved, from.x - 80, from.y - 400);
        g.advance(200ms);
        // Gives names such as 2-players-size-7, so the cases do not overwrite each other's
        // pictures.
        const std::string stem = std::to_string(c.seats.size()) + "-players-size-" + std::to_string(n);
        g.shot(stem + "-mid-drag.png");
        g.app->stage().touch(TouchPhase::Ended, from.x - 80, from.y - 400);
        g.advance(600ms);
        g.shot(stem + ".png");
        // Wherever the third tile ended up, on the board or back in the rack, it may not stay in
        // the drag layer.
        EXPECT_EQ(g.scene->dragGroup()->numChildren(), 0);
    }
}

}  // namespace
}  // namespace wd

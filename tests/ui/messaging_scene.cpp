// The tile-messaging screen as a player uses it: opened from the application, tiles
// dragged from the strip and the keyboard panel through real hit testing on the manual
// clock, returned, puffed, recoloured, the board size changed, cleared and shared.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Constants.h"
#include "core/Defaults.h"
#include "platform/ActivityIndicator.h"
#include "platform/Stage.h"
#include "screens/MessagingScene.h"
#include "support/ShotDirectory.h"
#include "support/TestApplication.h"
#include "ui/AlertView.h"

namespace wd {
namespace {

using namespace std::chrono_literals;
using platform::Millis;
using platform::TouchPhase;

std::filesystem::path shotDirectory() { return wdtest::shotDirectory("WD_MESSAGING_SHOTS", "messaging-shots"); }

// Searches depth first: a child's own name is tested before its subtree, and the first match in
// child order wins. The name of `group` itself is not tested, and null means that nothing was
// found.
std::shared_ptr<platform::DisplayObject> findNamed(const platform::GroupObject& group, const std::string& name) {
    for (const auto& c : group.children()) {
        if (c->name() == name) return c;
        if (const auto* g = dynamic_cast<const platform::GroupObject*>(c.get()))
            if (auto found = findNamed(*g, name)) return found;
    }
    return nullptr;
}

// Collects what the scene hands to the share targets, in call order, so that tests can check
// mails, photos and sheets without a real mail program or photo library.
struct Shared {
    std::vector<MessagingShareTargets::Mail> mails;
    std::vector<std::filesystem::path> photos;
    std::vector<std::string> sheets;
};

// The share callbacks capture `this`, so an instance must stay where it was built. `scene` is a
// plain pointer that doesn't keep the scene alive; after an exit, tests look the scene up by name
// in the scene manager instead of using it.
struct MessagingScreen {
    wdtest::TestApplication app;
    Shared shared;
    MessagingScene* scene = nullptr;

    explicit MessagingScreen(bool shareSheets = false) {
        // The targets are replaced before the scene opens, so no share can reach the defaults.
        MessagingShareTargets& targets = app->messagingShareTargets();
        targets.composeMail = [this](const MessagingShareTargets::Mail& m) { shared.mails.push_back(m); };
        targets.saveToPhotos = [this](const std::filesystem::path& p) { shared.photos.push_back(p); };
        targets.canShowShareSheet = [shareSheets](const std::string&) { return shareSheets; };
        targets.showShareSheet = [this](const MessagingShareTargets::Sheet& s, auto done) {
            shared.sheets.push_back(s.service);
            // Reports the result within the call itself, so a sheet counts as finished as soon as
            // it is shown.
            done("sent");
        };
        // Switched on beforehand so that a test can see the scene switch it off once it has
        // opened.
        app->activityIndicator().setActive(true);
        platform::SceneChangeOptions o;
        o.time = 0ms;
        app->sceneManager().gotoScene(MessagingScene::sceneName, o);
        // Null if the scene wasn't created or has another type; the first test asserts this before
        // it uses anything else.
        scene = dynamic_cast<MessagingScene*>(app->sceneManager().scene(MessagingScene::sceneName));
        advance(100ms);
    }

    void advance(Millis by) { app->advance(by); }
    // Asks the scene on each call instead of keeping a reference, so helpers still reach the right
    // board after a size change.
    PlayingBoardView& board() const { return *scene->board(); }
    // A dragged tile is held this far above the finger. To drop it on a point, the finger has to
    // end that much lower, which means a larger y.
    double offset() { return app->defaults().tileOffsetAboveFingerWhenMoving; }

    // Works in content coordinates, the same ones that stage touches use, so the result can be
    // passed straight to tap() or drag().
    static platform::Point centreOf(const platform::DisplayObject& o) {
        const platform::Bounds b = o.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    platform::Point squareOnScreen(int row, int col) const { return centreOf(*board().boardTileView(row, col)); }
    platform::Point slot(int n, bool panel = false) const { return centreOf(*scene->waitingTile(n, panel)); }

    // A drag that lifts the tile straight up first (so it is picked up) and lets go where
    // the drop point (the offset above the finger) lies on `dropAt`.
    void drag(platform::Point from, platform::Point dropAt, int steps = 6, Millis over = 200ms) {
        // The path starts 15 above the touch and ends `offset()` below `dropAt`. With from.y 1000,
        // dropAt.y 400 and an offset of 60 it runs from 985 to 460: step 3 of 6 is at 985 - 525 /
        // 2 = 722.5, and the last step is at 460.
        auto& stage = app->stage();
        stage.touch(TouchPhase::Began, from.x, from.y);
        advance(20ms);
        stage.touch(TouchPhase::Moved, from.x, from.y - 15);
        for (int i = 1; i <= steps; ++i) {
            advance(over / steps);
            stage.touch(TouchPhase::Moved, from.x + (dropAt.x - from.x) * i / steps,
                        from.y - 15 + (dropAt.y + offset() - from.y + 15) * i / steps);
        }
        // The clock doesn't move after the release, so a caller sees the state at the moment of
        // letting go and must call advance() itself to let the animations finish.
        stage.touch(TouchPhase::Ended, dropAt.x, dropAt.y + offset());
    }
    // Time passes both during the press and after it, so a tap costs 100 ms on the clock. That
    // matters to tests which act before something has finished.
    void tap(platform::Point p) {
        app->stage().touch(TouchPhase::Began, p.x, p.y);
        advance(50ms);
        app->stage().touch(TouchPhase::Ended, p.x, p.y);
        advance(50ms);
    }
    void press(int toolbarIndex) {
        // The extra 400 ms let whatever the button started settle. A test that needs to act sooner
        // taps the button directly.
        tap(centreOf(*scene->toolbar()->button(toolbarIndex)));
        advance(400ms);
    }
    // Returns false when no such button is showing, so ASSERT_TRUE around the call also proves
    // that the question was asked. The 600 ms afterwards cover the closing of the alert and what
    // the answer sets off.
    bool answerAlert(bool yes) {
        auto* button = yes ? app->alertView().positiveButton() : app->alertView().negativeButton();
        if (button == nullptr) return false;
        tap(centreOf(*button));
        advance(600ms);
        return true;
    }
    // Places the strip tile of `slotNo` on a square and lets its animations end.
    std::shared_ptr<LetterTile> place(int slotNo, int row, int col) {
        // Fetched before the drag, because afterwards a fresh tile waits in the slot. The caller
        // gets the tile that went to the board.
        auto tile = scene->waitingTile(slotNo, false);
        drag(slot(slotNo), squareOnScreen(row, col));
        advance(500ms);
        return tile;
    }
    std::size_t onBoard() const { return board().model().playedLetterTiles.size(); }
    void shot(const std::string& name) { app->renderer().writeStagePng(shotDirectory() / name); }
};

TEST(MessagingScreen, OpensOnABlankSize15BoardWithTheCornerLogoAndEveryTileMadeUpFront) {
    MessagingScreen m;
    ASSERT_NE(m.scene, nullptr);
    ASSERT_NE(m.scene->board(), nullptr);
    EXPECT_EQ(m.board().model().boardSize(), 15);
    EXPECT_TRUE(m.board().parameters().drawCornerLogo);
    EXPECT_NE(m.board().cornerLogo(), nullptr);
    EXPECT_EQ(m.onBoard(), 0U);
    // Nine sets of 26 tiles, once for the strip and once for the keyboard panel, make 468. Later
    // tests expect the same count again after refused drops, a clear and a size change.
    EXPECT_EQ(m.scene->tileCount(), 9U * 26U * 2U);
    EXPECT_EQ(m.scene->currentSetIndex(), 1);
    EXPECT_EQ(m.scene->currentColor(), yellow);
    EXPECT_FALSE(m.app->activityIndicator().isActive());
    ASSERT_FALSE(m.app->analytics().events().empty());
    EXPECT_EQ(m.app->analytics().events().back().name, "SIWW Viewed");
    // Strip and panel number their slots separately, both from 1: the strip runs in alphabetical
    // order and the panel in keyboard order, hence A and Q.
    EXPECT_EQ(m.scene->waitingTile(1, false)->data()->letter, "A");
    EXPECT_EQ(m.scene->waitingTile(1, true)->data()->letter, "Q");
    m.shot("messaging-open.png");
}

TEST(MessagingScreen, ADropOnTheBoardLeavesAFreshTileOfTheSameTextInItsSlot) {
    MessagingScreen m;
    // Holding the tile here lets the test compare it with its replacement after the drop: same
    // letter, but another object with a key of its own.
    const auto first = m.scene->waitingTile(3, false);
    m.drag(m.slot(3), m.squareOnScreen(15, 15));
    // At once a fresh tile waits in the slot; it pops in and settles at the rack scale.
    const auto fresh = m.scene->waitingTile(3, false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh->data()->letterTileKey, first->data()->letterTileKey);
    EXPECT_EQ(fresh->data()->letter, "C");
    m.advance(500ms);
    EXPECT_NEAR(fresh->xScale(), m.app->defaults().letterTileScaleOnRack, 1e-9);
    EXPECT_NEAR(fresh->alpha(), 1, 1e-9);
    EXPECT_EQ(m.onBoard(), 1U);
    EXPECT_TRUE(first->data()->placedOnBoard);
    EXPECT_EQ(first->data()->boardTile, (SquarePos{15, 15}));
    // A second tile dropped on the taken square goes to a free one next to it.
    m.drag(m.slot(4), m.squareOnScreen(15, 15));
    m.advance(500ms);
    // The square was taken, yet the tile was not sent home: both tiles are on the board now.
    EXPECT_EQ(m.onBoard(), 2U);
    m.shot("messaging-two-tiles.png");
}

TEST(MessagingScreen, EverySetShowsItsTilesAndPictureTilesCarryTheirPictureWithoutALetter) {
    MessagingScreen m;
    for (int set = 1; set <= 9; ++set) {
        ASSERT_EQ(m.scene->currentSetIndex(), set);
        const auto tile = m.scene->waitingTile(1, false);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->alpha(), 1);
        // Sets 7 to 9 are the picture sets and their files are numbered from 1, so set 7 looks for
        // Emoji_Set_1 and set 9 for Emoji_Set_3.
        if (set >= 7) {
            EXPECT_EQ(tile->data()->letter, "") << set;
            const std::string picture = "Assets/Emoticons/Emoji_Set_" + std::to_string(set - 6) + "_1.png";
            EXPECT_TRUE(m.app->files().resourceExists(picture)) << picture;
        }
        // The column grows with the set, from 14 for set 1 to 22 for set 9, so no tile meets a
        // taken square. Slot 2 is used because slot 1 was just inspected.
        m.place(2, 15, 13 + set);
        m.shot("messaging-set" + std::to_string(set) + ".png");
        m.press(MessagingScene::nextSetButton);
    }
    // One tile of each set lies on the board.
    EXPECT_EQ(m.onBoard(), 9U);
}

TEST(MessagingScreen, ASlotTileLetGoOutsideTheBoardFliesHomeIn150msAndRefusedByTheBoardIn300ms) {
    MessagingScreen m;
    const Defaults& d = m.app->defaults();
    // The two ways home differ in their time: a release outside the board area uses
    // `tileSnapTime`, while one over the board that finds no square uses `tileReturnToRackTime`.
    struct Case {
        platform::Point dropAt;
        Millis time;
    };
    // Above the board area (on the navigation bar), and over the board outside the diamond.
    const std::vector<Case> cases = {{{400, d.navBarHeight / 2}, d.tileSnapTime},
                                     {{3, d.navBarHeight + 3}, d.tileReturnToRackTime}};
    for (const Case& c : cases) {
        // Only the second case needs the full view, so it comes last: nothing here zooms the board
        // back.
        if (c.time == d.tileReturnToRackTime) {
            // In the full view the corners of the board area lie outside the diamond.
            m.tap(MessagingScreen::centreOf(*m.scene->fullBoardButton()));
            m.advance(1500ms);
            ASSERT_TRUE(m.board().isInFullView());
        }
        const auto tile = m.scene->waitingTile(3, false);
        const platform::Point home = m.slot(3);
        m.drag(home, c.dropAt);
        // The same object must be in the slot again, so a refused drop doesn't make a fresh tile.
        EXPECT_EQ(m.scene->waitingTile(3, false), tile);  // back in the index at once
        // Looks once 20 ms before the flight should end and once 20 ms after. For a time of 150 ms
        // these are 130 ms, when the tile must still be more than 1 away, and 170 ms, when it must
        // be home.
        m.advance(c.time - 20ms);
        EXPECT_GT(std::abs(MessagingScreen::centreOf(*tile).y - home.y), 1.0) << c.time.count();
        m.advance(40ms);
        EXPECT_NEAR(MessagingScreen::centreOf(*tile).x, home.x, 1.0) << c.time.count();
        EXPECT_NEAR(MessagingScreen::centreOf(*tile).y, home.y, 1.0) << c.time.count();
        // Having the same parent as its neighbour shows that the tile left the drag layer and will
        // scroll with the strip again.
        EXPECT_EQ(tile->parent(), m.scene->waitingTile(4, false)->parent());
        EXPECT_EQ(m.onBoard(), 0U);
    }
    EXPECT_EQ(m.scene->tileCount(), 468U);
}

TEST(MessagingScreen, ABoardTileDraggedOffTheBoardPuffsAndLeavesTheBoard) {
    MessagingScreen m;
    const auto tile = m.place(1, 15, 15);
    ASSERT_EQ(m.onBoard(), 1U);
    // The key is noted while the tile is on the board, to prove later that the scene's index has
    // forgotten it. The shared pointer keeps the object itself alive, so isRemoved() can still be
    // asked.
    const int key = tile->data()->letterTileKey;
    m.drag(MessagingScreen::centreOf(*tile), m.slot(5));
    EXPECT_EQ(m.onBoard(), 0U);
    EXPECT_GT(m.scene->puff()->alpha(), 0);  // the puff plays
    m.advance(400ms);
    EXPECT_EQ(m.scene->tileWithKey(key), nullptr);
    EXPECT_TRUE(tile->isRemoved());
    // A tile that vanishes in mid-drag must not leave the touch focus or the scroll lock behind,
    // or the board would stop reacting to the finger.
    EXPECT_EQ(m.app->stage().focus(), nullptr);
    EXPECT_FALSE(m.board().scrollView()->isLocked());
    // A board tile dragged to another square moves there.
    const auto other = m.place(2, 15, 15);
    m.drag(MessagingScreen::centreOf(*other), m.squareOnScreen(14, 15));
    m.advance(500ms);
    EXPECT_EQ(other->data()->boardTile, (SquarePos{14, 15}));
    EXPECT_EQ(m.onBoard(), 1U);
}

TEST(MessagingScreen, ATapDoesNothingASidewaysMoveScrollsAndOnThePanelAnyMovePicksUp) {
    MessagingScreen m;
    auto& stage = m.app->stage();
    const auto tile = m.scene->waitingTile(2, false);
    m.tap(m.slot(2));
    EXPECT_EQ(m.scene->waitingTile(2, false), tile);
    EXPECT_FALSE(m.scene->isDragging());
    // Sideways by more than 20 (and less than 10 up or down): the strip scrolls.
    const platform::Point from = m.slot(4);
    const double before = m.scene->strip()->getContentPosition().x;
    stage.touch(TouchPhase::Began, from.x, from.y);
    // Eight moves of 10 to the left add up to 80 and pass the limit of 20 at the third, while the
    // 5 downwards stay below 10, so the gesture counts as scrolling and not as a pick-up.
    for (int i = 1; i <= 8; ++i) {
        m.advance(16ms);
        stage.touch(TouchPhase::Moved, from.x - 10 * i, from.y + 5);
    }
    stage.touch(TouchPhase::Ended, from.x - 80, from.y + 5);
    m.advance(1000ms);
    EXPECT_FALSE(m.scene->isDragging());
    EXPECT_NE(m.scene->waitingTile(4, false), nullptr);
    EXPECT_LT(m.scene->strip()->getContentPosition().x, before - 10);
    // The panel up: a small sideways move picks the tile up.
    m.scene->toggleQwertyPanel();
    m.advance(600ms);
    ASSERT_TRUE(m.scene->panelIsUp());
    const auto q = m.scene->waitingTile(1, true);
    const platform::Point p = m.slot(1, true);
    stage.touch(TouchPhase::Began, p.x, p.y);
    m.advance(16ms);
    // A move of 3 sideways would be far too small on the strip. The new parent, the drag layer,
    // shows that the tile was really lifted.
    stage.touch(TouchPhase::Moved, p.x + 3, p.y);
    EXPECT_TRUE(m.scene->isDragging());
    EXPECT_EQ(q->parent(), m.scene->dragLayer());
    stage.touch(TouchPhase::Ended, p.x + 3, p.y);
    m.advance(400ms);
    EXPECT_EQ(m.scene->waitingTile(1, true), q);
    // Panel tiles have another size than strip tiles, so their resting scale is the rack scale
    // times the ratio of the two widths.
    EXPECT_NEAR(q->xScale(), m.app->defaults().letterTileScaleOnRack * m.app->defaults().qwertyRackTileWidthAndHeight /
                                 m.app->defaults().rackTileWidthAndHeight,
                1e-9);
    // A panel tile dropped on the board is replaced on the panel.
    m.drag(m.slot(1, true), m.squareOnScreen(15, 15));
    m.advance(500ms);
    EXPECT_EQ(m.onBoard(), 1U);
    ASSERT_NE(m.scene->waitingTile(1, true), nullptr);
    EXPECT_NE(m.scene->waitingTile(1, true), q);
    m.shot("messaging-panel.png");
}

TEST(MessagingScreen, ACancelledDragSendsItsTileHomeAndReleasesBoardAndFocus) {
    MessagingScreen m;
    auto& stage = m.app->stage();
    const auto tile = m.scene->waitingTile(6, false);
    const platform::Point p = m.slot(6);
    stage.touch(TouchPhase::Began, p.x, p.y);
    m.advance(16ms);
    // One large upward move is enough to lift the tile, so the cancel arrives in the middle of a
    // real drag.
    stage.touch(TouchPhase::Moved, p.x, p.y - 200);
    ASSERT_TRUE(m.scene->isDragging());
    stage.cancelAllTouches();
    m.advance(400ms);
    EXPECT_EQ(m.scene->waitingTile(6, false), tile);
    EXPECT_EQ(stage.focus(), nullptr);
    EXPECT_FALSE(m.board().scrollView()->isLocked());
    // An empty drag layer proves that the tile was put back under its own parent and not just
    // moved to the right place.
    EXPECT_EQ(m.scene->dragLayer()->numChildren(), 0);
}

TEST(MessagingScreen, SetAndColourChangesRecolourOnlyWaitingTilesAndShowOneSet) {
    MessagingScreen m;
    const auto placed = m.place(1, 15, 15);
    // The tile image must be an ImageObject, as the cast result is used without a null check.
    const auto tint = [](const LetterTile& t) { return dynamic_cast<platform::ImageObject*>(t.tileImage())->tint(); };
    const platform::Color yellowTint = tint(*placed);
    m.press(MessagingScene::nextColorButton);
    EXPECT_EQ(m.scene->currentColor(), blue);
    EXPECT_EQ(tint(*placed), yellowTint);
    const auto waiting = m.scene->waitingTile(1, false);
    EXPECT_NE(tint(*waiting), yellowTint);
    m.press(MessagingScene::nextSetButton);
    EXPECT_EQ(m.scene->currentSetIndex(), 2);
    // The old set's tiles stay alive and are only made invisible, which is why `waiting` can still
    // be asked for its alpha.
    EXPECT_EQ(waiting->alpha(), 0);
    EXPECT_EQ(m.scene->waitingTile(1, false)->data()->letter, "1");
    EXPECT_EQ(m.scene->waitingTile(1, false)->data()->value, 1);
    EXPECT_EQ(placed->alpha(), 1);
    // A tile made after the change takes the new colour.
    const auto digit = m.place(1, 15, 16);
    EXPECT_NE(tint(*m.scene->waitingTile(1, false)), yellowTint);
    EXPECT_EQ(tint(*m.scene->waitingTile(1, false)), tint(*digit));
    // From set 2, seven presses lead to set 9 and the eighth wraps round to set 1.
    for (int i = 0; i < 8; ++i) m.press(MessagingScene::nextSetButton);
    EXPECT_EQ(m.scene->currentSetIndex(), 1);
}

TEST(MessagingScreen, ASizeChangeOnYesEmptiesTheBoardAndKeepsSetAndColourNoKeepsEverything) {
    MessagingScreen m;
    m.place(1, 15, 15);
    m.press(MessagingScene::nextColorButton);
    m.press(MessagingScene::nextSetButton);
    // Calls the menu item directly to reach the question; answering no must leave the size and the
    // placed tile untouched.
    m.scene->moreBarItemPressed("board7");
    ASSERT_TRUE(m.answerAlert(false));
    EXPECT_EQ(m.board().model().boardSize(), 15);
    EXPECT_EQ(m.onBoard(), 1U);
    // Through the more bar this time.
    m.tap(MessagingScreen::centreOf(*m.scene->moreButton()));
    m.advance(400ms);
    auto bar = m.app->moreButtonBar().currentButtonBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->buttons().size(), 6U);
    std::shared_ptr<CustomButton> board7;
    for (const auto& b : bar->buttons())
        if (b->name() == "board7") board7 = b;
    ASSERT_NE(board7, nullptr);
    m.tap(MessagingScreen::centreOf(*board7));
    m.advance(400ms);
    ASSERT_TRUE(m.answerAlert(true));
    // Gives the new board time to be built and faded in, which the alpha check below relies on.
    m.advance(700ms);
    EXPECT_EQ(m.board().model().boardSize(), 7);
    EXPECT_EQ(m.onBoard(), 0U);
    // Set 2 and blue were chosen before the change and must survive it, although the board itself
    // is emptied.
    EXPECT_EQ(m.scene->currentSetIndex(), 2);
    EXPECT_EQ(m.scene->currentColor(), blue);
    EXPECT_EQ(m.scene->tileCount(), 468U);
    EXPECT_NEAR(m.board().scrollView()->alpha(), 1, 1e-9);
    m.place(3, 7, 7);
    EXPECT_EQ(m.onBoard(), 1U);
    m.shot("messaging-board7.png");
}

TEST(MessagingScreen, ClearAsksOnlyWithTilesAndLeavesNoGhost) {
    MessagingScreen m;
    // On an empty board there is nothing to lose, so no question may come up.
    m.press(MessagingScene::clearButton);
    EXPECT_EQ(m.app->alertView().currentAlertView(), nullptr);
    const auto a = m.place(1, 15, 15);
    m.place(2, 15, 16);
    m.press(MessagingScene::clearButton);
    ASSERT_TRUE(m.answerAlert(true));
    EXPECT_EQ(m.onBoard(), 0U);
    EXPECT_TRUE(a->isRemoved());
    EXPECT_EQ(m.scene->tileCount(), 468U);
    // Model and display are checked separately: a tile forgotten by the model but still in the
    // display group would be the ghost of the test's name.
    for (const BoardSquare& s : m.board().model().squares()) EXPECT_FALSE(s.letterTile);
    EXPECT_EQ(m.board().boardTileDisplayGroup().numChildren(), 0);
}

TEST(MessagingScreen, TheExitQuestionComesOnlyWithAWordOfTwoLetters) {
    {
        MessagingScreen m;
        m.place(1, 15, 15);
        // The two tiles don't touch, so there is no word and the scene leaves without asking. In
        // the second half they lie side by side in row 15, which makes a word of two letters.
        m.place(2, 13, 13);
        m.scene->exitAction();
        EXPECT_EQ(m.app->alertView().currentAlertView(), nullptr);
        m.advance(1000ms);
        EXPECT_EQ(m.app->sceneManager().scene(MessagingScene::sceneName), nullptr);
    }
    {
        MessagingScreen m;
        m.place(1, 15, 15);
        m.place(2, 15, 16);
        // Goes through the navigation bar's button first and calls exitAction() directly after the
        // no, so both ways must lead to the question.
        m.tap(MessagingScreen::centreOf(*m.scene->navigationBar()->leftButton()));
        m.advance(300ms);
        ASSERT_NE(m.app->alertView().currentAlertView(), nullptr);
        ASSERT_TRUE(m.answerAlert(false));
        EXPECT_NE(m.app->sceneManager().scene(MessagingScene::sceneName), nullptr);
        m.scene->exitAction();
        ASSERT_TRUE(m.answerAlert(true));
        m.advance(1000ms);
        EXPECT_EQ(m.app->sceneManager().scene(MessagingScene::sceneName), nullptr);
    }
}

TEST(MessagingScreen, WhileTheSnapshotRunsTilesTakeNoTouches) {
    MessagingScreen m;
    const platform::Point p = m.slot(2);
    // Called directly rather than through the toolbar, because press() would let 400 ms pass and
    // the touch has to come right at the start of the zoom.
    m.scene->share();
    ASSERT_TRUE(m.board().boardIsZooming());
    m.app->stage().touch(TouchPhase::Began, p.x, p.y);
    m.advance(16ms);
    // An upward move of 100 would normally lift a strip tile, so only the running snapshot can be
    // what prevents the drag.
    m.app->stage().touch(TouchPhase::Moved, p.x, p.y - 100);
    EXPECT_FALSE(m.scene->isDragging());
    m.app->stage().touch(TouchPhase::Ended, p.x, p.y - 100);
    m.advance(1500ms);
    EXPECT_FALSE(m.board().boardIsZooming());
    EXPECT_NE(m.scene->waitingTile(2, false), nullptr);
    EXPECT_EQ(m.onBoard(), 0U);
}

TEST(MessagingScreen, ShareOffersMailAndPhotosAndSheetsOnlyWhereAvailable) {
    for (const bool sheets : {false, true}) {
        MessagingScreen m(sheets);
        m.press(MessagingScene::shareButton);
        ASSERT_EQ(m.scene->sharePopup().openCount(), 1U);
        // Icons are counted by name from 1 to 4: mail and photos are there in both runs, and the
        // other two appear only when canShowShareSheet says yes.
        int icons = 0;
        for (int i = 1; i <= 4; ++i)
            if (findNamed(*m.scene->sharePopup().frontView(), "shareIcon" + std::to_string(i))) ++icons;
        EXPECT_EQ(icons, sheets ? 4 : 2);
    }
}

TEST(MessagingScreen, AShareChoiceBeforeThePictureExistsDoesNothingAndAfterItMailsThatPicture) {
    MessagingScreen m;
    m.place(1, 15, 15);
    const std::filesystem::path picture =
        m.app->files().documentPath(m.app->defaults().boardSnapshotImageFileName);
    // ASSERT_NE leaves only the lambda when the icon is missing; the test itself goes on, and the
    // check on the recorded shares then fails as well.
    auto choose = [&](int index) {
        auto icon = findNamed(*m.scene->sharePopup().frontView(), "shareIcon" + std::to_string(index));
        ASSERT_NE(icon, nullptr);
        m.tap(MessagingScreen::centreOf(*icon));
    };
    // A picture from an earlier share: the new share removes it before it takes its own.
    m.app->files().writeDocument(m.app->defaults().boardSnapshotImageFileName, "old");
    // Taps without the 400 ms of press(), so the choice is made while the new picture is still
    // missing. If the old file were still accepted, a mail would be recorded here.
    m.tap(MessagingScreen::centreOf(*m.scene->toolbar()->button(MessagingScene::shareButton)));
    choose(1);
    EXPECT_TRUE(m.shared.mails.empty());
    m.advance(1500ms);
    ASSERT_TRUE(std::filesystem::exists(picture));
    m.press(MessagingScene::shareButton);
    // Waits for the snapshot to finish, so that this time the choice finds a picture.
    m.advance(1500ms);
    choose(1);
    ASSERT_EQ(m.shared.mails.size(), 1U);
    EXPECT_EQ(m.shared.mails[0].subject, "Say It With Wendrake");
    EXPECT_EQ(m.shared.mails[0].picture, picture);
    EXPECT_EQ(m.app->analytics().events().back().name, "SIWW Email Pressed");
    m.advance(500ms);
    m.press(MessagingScene::shareButton);
    m.advance(1500ms);
    choose(2);
    ASSERT_EQ(m.shared.photos.size(), 1U);
    EXPECT_EQ(m.shared.photos[0], picture);
}

TEST(MessagingScreen, HelloOnTheSize11BoardIsSharedAsASquarePicture) {
    MessagingScreen m;
    m.scene->moreBarItemPressed("board11");
    ASSERT_TRUE(m.answerAlert(true));
    m.advance(700ms);
    ASSERT_EQ(m.board().model().boardSize(), 11);
    // H E L L O along row 11, from the strip (scrolled to reach the later letters).
    const int letters[] = {8, 5, 12, 12, 15};
    // Slot numbers are places in the alphabet: H is 8, E is 5, L is 12 and O is 15. Slot 12 can
    // serve twice because a fresh L takes the place of the first.
    for (int i = 0; i < 5; ++i) {
        const int slotNo = letters[i];
        auto tile = m.scene->waitingTile(slotNo, false);
        ASSERT_NE(tile, nullptr);
        // Brings each slot to where slot 3 stands in the unscrolled strip, so the finger can reach
        // it: slot 8 shifts the strip left by five tile widths, slot 5 by two. The slot's position
        // is read only afterwards, in the drag call.
        m.scene->strip()->scrollToPosition({.x = -(slotNo - 3) * m.app->defaults().rackTileWidthAndHeight, .time = 0ms});
        m.advance(50ms);
        m.drag(m.slot(slotNo), m.squareOnScreen(11, 9 + i));
        m.advance(500ms);
        EXPECT_EQ(tile->data()->boardTile, (SquarePos{11, 9 + i})) << i;
    }
    ASSERT_EQ(m.onBoard(), 5U);
    const auto words = m.board().model().allWordsOnBoard();
    // Exactly one word means that the five tiles join up in columns 9 to 13 and form nothing else
    // by accident.
    ASSERT_EQ(words.size(), 1U);
    m.shot("messaging-hello.png");
    m.press(MessagingScene::shareButton);
    // The picture must exist before the photo icon is tapped, as an earlier choice would do
    // nothing.
    m.advance(1500ms);
    auto icon = findNamed(*m.scene->sharePopup().frontView(), "shareIcon2");
    ASSERT_NE(icon, nullptr);
    m.tap(MessagingScreen::centreOf(*icon));
    ASSERT_EQ(m.shared.photos.size(), 1U);
    std::filesystem::copy_file(m.shared.photos[0], shotDirectory() / "messaging-hello-shared.png",
                               std::filesystem::copy_options::overwrite_existing);
    // Guards against an empty or nearly empty file; what the picture shows is not checked here.
    EXPECT_GT(std::filesystem::file_size(m.shared.photos[0]), 1000U);
}

}  // namespace
}  // namespace wd

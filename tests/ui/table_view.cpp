// The table view driven by a scripted finger through the stage on the manual clock: rows
// drawn once as they come into view, row touch phases, the pull past the top and its limit
// event, scrolling to a row and deleting rows.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/TableView.h"
#include "support/ScriptedFinger.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// A 800 × 600 table with its top left corner at (0, 100); rows 100 high hold their number.
struct TableFixture : ::testing::Test {
    ManualClock clock;
    TimerService timers{clock};
    Stage stage{800, 1200, clock};
    wdtest::ScriptedFinger finger{clock, timers, stage};
    std::shared_ptr<TableView> table;
    std::vector<int> rendered;         // row numbers (params) in the order drawn
    std::vector<std::string> touches;  // "phase number"
    std::vector<std::string> scrolls;  // scroll events
    // The content's y read inside the listener at each "moved", so a test can check what a
    // listener sees during a pull and not just the position afterwards.
    std::vector<double> movedPositions;

    void SetUp() override { table = make(TableViewOptions{}); }

    // Size and callbacks are set here whatever the options say; other options, such as the lock,
    // pass through. The recorded lists are not cleared, so a test that builds a second table must
    // clear those it compares.
    std::shared_ptr<TableView> make(TableViewOptions o) {
        o.width = 800;
        o.height = 600;
        o.onRowRender = [this](const RowRenderEvent& e) {
            // Each row's params must hold an int here, since any_cast throws on another type.
            // Tests with other params set their own render callback before they insert a row.
            rendered.push_back(std::any_cast<int>(e.params));
            EXPECT_DOUBLE_EQ(e.width, 800);
            EXPECT_EQ(e.row.parent(), &e.target.content());
        };
        o.onRowTouch = [this](const RowTouchEvent& e) {
            touches.push_back(std::string(rowPhaseName(e.phase)) + " " + std::to_string(std::any_cast<int>(*e.params)));
            EXPECT_EQ(e.row, e.target->getRowAtIndex(e.index));
        };
        o.listener = [this](const ScrollEvent& e) {
            if (e.limitReached) scrolls.push_back("limit:" + e.direction);
            else scrolls.emplace_back(touchPhaseName(*e.phase));
            // A limit event may come without a phase. Comparing an empty optional with Moved gives
            // false, so such an event adds no position.
            if (e.phase == TouchPhase::Moved) movedPositions.push_back(e.target->getContentPosition().y);
        };
        if (table) table->removeSelf();
        auto t = TableView::create({stage, timers, clock}, std::move(o), &stage);
        t->setAnchor(0, 0);
        t->setPosition(0, 100);
        return t;
    }

    // Each row carries its number as params, which stays with the row when its index changes.
    // Numbers start at 0 on every call, so filling again repeats them.
    void fill(int count, double height = 100) {
        for (int i = 0; i < count; ++i) table->insertRow({height, false, std::nullopt, i});
    }
    // The screen's y of the middle of row `index` while the table is at its top.
    static double rowY(int index) { return 100 + index * 100 + 50; }
    [[nodiscard]] double y() const { return table->getContentPosition().y; }
};

// Six rows of 100 fit in the 600 high view; row 6 begins right at the bottom edge and does not
// count as in view. Rows are drawn during the insert or the scroll itself, with no wait, and those
// skipped by a jump, here 6 to 9, stay undrawn.
TEST_F(TableFixture, RowsAreDrawnOnceEachAsTheyComeIntoView) {
    fill(100);
    EXPECT_EQ(table->getNumRows(), 100);
    EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(table->isRowRendered(6));
    table->scrollToY(-1000, 0ms);
    EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15}));
    finger.drag(400, 400, 400, 550, 3);  // back up 150: rows 8 and 9 come into view
    // The drag takes the content from -1000 to -850, so the view begins in the middle of row 8.
    // That adds rows 8 and 9 to the 12 drawn before, while row 7 ends at 800 and stays out.
    EXPECT_EQ(rendered.size(), 14u);
    EXPECT_TRUE(table->isRowRendered(8));
    EXPECT_TRUE(table->isRowRendered(9));
    EXPECT_FALSE(table->isRowRendered(7));
    table->scrollToY(0, 0ms);
    EXPECT_EQ(rendered.size(), 14u);  // rows drawn before are kept, not drawn again
    EXPECT_TRUE(table->isRowRendered(0));
    EXPECT_DOUBLE_EQ(table->getRowAtIndex(15)->y(), 1500);
}

TEST_F(TableFixture, TheRenderEventCarriesTheRowsSizeParametersAndKind) {
    std::vector<std::string> seen;
    // Must be set before the first insert: a row in view is drawn at once, and the fixture's
    // callback expects int params where these rows hold strings.
    table->setOnRowRender([&](const RowRenderEvent& e) {
        seen.push_back(std::to_string(e.index) + (e.isCategory ? " category " : " row ") +
                       std::to_string(static_cast<int>(e.height)) + " " + std::any_cast<std::string>(e.params));
    });
    table->insertRow({70, true, RowColor{{0, 0, 0, 1}, {0, 0, 0, 1}}, std::string("Your Move")});
    table->insertRow({180, false, std::nullopt, std::string("match-1")});
    EXPECT_EQ(seen, (std::vector<std::string>{"0 category 70 Your Move", "1 row 180 match-1"}));
    EXPECT_DOUBLE_EQ(table->rowTop(1), 70);
    EXPECT_EQ(std::any_cast<std::string>(*table->rowParams(1)), "match-1");
    EXPECT_EQ(table->rowParams(2), nullptr);
}

// Runs each script on its own table of 20 rows and compares the exact list of phases. A touch let
// go after 50 ms is a "tap", while one held for 150 ms has become a "press", which then has to end
// in a release, a swipe or "cancelled". Once a touch has turned into a scroll or a swipe it gives
// no further press or release.
TEST_F(TableFixture, RowTouchPhases) {
    struct Case {
        const char* what;
        std::function<void(TableFixture&)> script;
        std::vector<std::string> expected;
        // Whether the content has to be away from 0 at the end. It tells a cancel caused by
        // scrolling from one caused by the stage, as both give the same phases.
        bool scrolled;
    };
    const Case cases[] = {
        {"a quick touch", [](TableFixture& f) { f.finger.tap(400, rowY(2), 50ms); }, {"tap 2"}, false},
        {"a touch held", [](TableFixture& f) { f.finger.tap(400, rowY(2), 200ms); }, {"press 2", "release 2"}, false},
        {"a small wobble is still a tap",
         [](TableFixture& f) {
             f.finger.down(400, rowY(1));
             f.finger.moveTo(405, rowY(1) + 6);
             f.finger.up();
         },
         {"tap 1"},
         false},
        {"a press, then a scroll",
         [](TableFixture& f) {
             f.finger.down(400, rowY(3));
             f.finger.wait(150ms);
             f.finger.moveTo(400, rowY(3) - 60, 3);
             f.finger.up();
         },
         {"press 3", "cancelled 3"},
         true},
        {"a scroll before any press",
         [](TableFixture& f) {
             f.finger.down(400, rowY(3));
             f.finger.moveTo(400, rowY(3) - 60, 3);
             // Held longer than a press needs, but after the scroll has begun, so no press may
             // follow.
             f.finger.wait(300ms);
             f.finger.up();
         },
         {},
         true},
        {"a swipe to the left",
         [](TableFixture& f) {
             f.finger.down(600, rowY(2));
             f.finger.moveTo(450, rowY(2) + 10, 3);
             f.finger.up();
         },
         {"swipeLeft 2"},
         false},
        {"a press, then a swipe to the right",
         [](TableFixture& f) {
             f.finger.down(200, rowY(4));
             f.finger.wait(150ms);
             f.finger.moveTo(300, rowY(4), 3);
             f.finger.moveTo(300, rowY(4) - 100, 3);  // the spent touch scrolls nothing
             f.finger.up();
         },
         {"press 4", "swipeRight 4"},
         false},
        {"a press, then the touch is cancelled",
         [](TableFixture& f) {
             f.finger.down(400, rowY(0));
             f.finger.wait(150ms);
             f.stage.cancelAllTouches();
         },
         {"press 0", "cancelled 0"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        table = make(TableViewOptions{});
        fill(20);
        // The list belongs to the fixture and outlives the table, so what the last case recorded
        // would otherwise count here.
        touches.clear();
        c.script(*this);
        // Gives late timers and momentum time to act, so that a press reported after the release
        // would show up in the list.
        finger.wait(1000ms);
        EXPECT_EQ(touches, c.expected);
        EXPECT_EQ(y() != 0, c.scrolled) << y();
    }
}

TEST_F(TableFixture, APressedRowShowsItsOverColourUntilReleased) {
    const RowColor colours{{0, 0, 0, 0}, {0.2, 0.4, 0.6, 1}};
    table->insertRow({100, false, colours, 0});
    // The row's background is its first child, below whatever the render callback inserts.
    auto* background = dynamic_cast<RectObject*>(table->getRowAtIndex(0)->child(0).get());
    ASSERT_NE(background, nullptr);
    EXPECT_FALSE(background->isVisible());  // a transparent row draws no background
    finger.down(400, rowY(0));
    finger.wait(150ms);
    // Only a press changes the colour, so the finger must rest first. The release puts the default
    // colour back, and as that one is transparent the background is hidden again.
    EXPECT_TRUE(background->isVisible());
    EXPECT_EQ(background->fill().color(), colours.overColor);
    finger.up();
    EXPECT_FALSE(background->isVisible());
    EXPECT_EQ(background->fill().color(), colours.defaultColor);
}

TEST_F(TableFixture, CategoryRowsReportTouchesToo) {
    std::vector<bool> kinds;
    table->setOnRowTouch([&](const RowTouchEvent& e) { kinds.push_back(e.isCategory); });
    table->insertRow({70, true, std::nullopt, 0});
    table->insertRow({100, false, std::nullopt, 1});
    // The rows differ in height, so rowY does not fit. The category row covers 100 to 170 on the
    // screen and the next 170 to 270, which puts 135 and 220 in their middles. A quick tap gives
    // one event per row.
    finger.tap(400, 135);
    finger.tap(400, 220);
    EXPECT_EQ(kinds, (std::vector<bool>{true, false}));
}

TEST_F(TableFixture, AChildWithItsOwnListenerKeepsItsTouches) {
    // Set before the rows are filled in, so that each one gets its box. The box is centred at x
    // 700 and 80 wide: the touch at 700 ends with the box's listener, while the one at 300 in the
    // same row reaches the row.
    table->setOnRowRender([](const RowRenderEvent& e) {
        auto box = std::make_shared<RectObject>(80, 80);
        box->setPosition(700, e.height / 2);
        box->addTouchListener([](const TouchEvent&) { return true; });
        e.row.insert(box);
    });
    fill(3);
    finger.tap(700, rowY(1), 200ms);
    EXPECT_TRUE(touches.empty());
    finger.tap(300, rowY(1), 200ms);
    EXPECT_EQ(touches, (std::vector<std::string>{"press 1", "release 1"}));
}

TEST_F(TableFixture, PulledDownPastTheTopThePositionIsPositiveAndSpringsBack) {
    fill(20);
    finger.down(400, 300);
    finger.moveTo(400, 700, 4);
    EXPECT_DOUBLE_EQ(y(), 400 * ScrollView::kElasticity);
    ASSERT_FALSE(movedPositions.empty());
    EXPECT_GT(movedPositions.back(), 0);
    finger.up();
    EXPECT_EQ(scrolls.back(), "ended");
    EXPECT_GT(y(), 0);  // still out when the release is reported
    finger.wait(ScrollView::kSpringBackTime);
    EXPECT_DOUBLE_EQ(y(), 0);
    EXPECT_EQ(scrolls.back(), "limit:down");
}

TEST_F(TableFixture, PushedUpPastTheBottomItReportsTheLimitMovingUp) {
    fill(20);  // 2000 of rows in a 600 view
    table->scrollToY(-1400, 0ms);
    // With 2000 of rows in a view of 600 the lowest position is -1400, where the table already
    // stands, so all of this drag is a pull beyond the end.
    finger.drag(400, 600, 400, 400, 4);
    EXPECT_LT(y(), -1400);
    finger.wait(ScrollView::kSpringBackTime);
    EXPECT_DOUBLE_EQ(y(), -1400);
    EXPECT_EQ(scrolls.back(), "limit:up");
}

TEST_F(TableFixture, AShortListOnlyPullsAndSpringsBack) {
    // Two rows fill 200 of the 600, so the range is just 0. A push upwards therefore comes back to
    // 0, not to a negative position, and still reports its limit.
    fill(2);
    finger.drag(400, 300, 400, 100, 4);
    finger.wait(ScrollView::kSpringBackTime);
    EXPECT_DOUBLE_EQ(y(), 0);
    EXPECT_EQ(scrolls.back(), "limit:up");
}

TEST_F(TableFixture, ScrollToIndexAndScrollToYStayWithinTheRows) {
    fill(20);
    table->scrollToIndex(5, 0ms);
    EXPECT_DOUBLE_EQ(y(), -500);
    table->scrollToIndex(19, 0ms);  // the last row can only come to the bottom
    EXPECT_DOUBLE_EQ(y(), -1400);
    // An index outside 0 to 19 is ignored and not moved to the nearest row: -1 would otherwise
    // bring the table to its top.
    table->scrollToIndex(20, 0ms);
    table->scrollToIndex(-1, 0ms);
    EXPECT_DOUBLE_EQ(y(), -1400);
    table->scrollToY(250, 0ms);  // a position pulled past the top is not kept
    EXPECT_DOUBLE_EQ(y(), 0);
    bool done = false;
    table->scrollToY(-300, 300ms, [&] { done = true; });
    finger.wait(300ms);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(y(), -300);
}

TEST_F(TableFixture, DeletingARowMovesTheRowsBelowUp) {
    fill(5);
    EXPECT_FALSE(table->deleteRow(-1));
    EXPECT_FALSE(table->deleteRow(5));
    EXPECT_EQ(table->getNumRows(), 5);
    // Row number 3, followed by its pointer. Deleting row 2 must move this same object from y 300
    // to 200 and not build a new one, and its params go with it, so a touch at the new place still
    // reports 3.
    auto* third = table->getRowAtIndex(3);
    EXPECT_TRUE(table->deleteRow(2));
    EXPECT_EQ(table->getNumRows(), 4);
    EXPECT_EQ(table->getRowAtIndex(2), third);
    EXPECT_DOUBLE_EQ(third->y(), 200);
    EXPECT_EQ(std::any_cast<int>(*table->rowParams(2)), 3);
    finger.tap(400, rowY(2), 200ms);
    EXPECT_EQ(touches, (std::vector<std::string>{"press 3", "release 3"}));
}

// At -1400 rows 14 to 19 are in view and 13 has not been drawn. Without row 19 the rows are 1900
// high, so the lowest position becomes -1300. The table has to correct its position during the
// delete and then draw the row that this uncovers.
TEST_F(TableFixture, DeletingRowsAtTheBottomBringsTheListBackIntoRange) {
    fill(20);
    table->scrollToY(-1400, 0ms);  // at the bottom
    EXPECT_FALSE(table->isRowRendered(13));
    ASSERT_TRUE(table->deleteRow(19));
    EXPECT_DOUBLE_EQ(y(), -1300);
    EXPECT_TRUE(table->isRowRendered(13));  // came into view from above
    table->deleteAllRows();
    EXPECT_EQ(table->getNumRows(), 0);
    EXPECT_DOUBLE_EQ(y(), 0);
    EXPECT_EQ(table->content().numChildren(), 0);
    EXPECT_FALSE(table->deleteRow(0));
    fill(3);
    EXPECT_EQ(table->content().numChildren(), 3);
}

// The rows below move up, so another row lies under the finger when it lifts. That row must not
// receive the release, as the touch belonged to the deleted one. Afterwards a touch on the empty
// table reports nothing either.
TEST_F(TableFixture, ARowDeletedDuringItsTouchGetsNoMorePhases) {
    fill(5);
    finger.down(400, rowY(1));
    finger.wait(150ms);
    table->deleteRow(1);
    finger.up();
    EXPECT_EQ(touches, (std::vector<std::string>{"press 1"}));
    table->deleteAllRows();
    finger.tap(400, rowY(0), 200ms);
    EXPECT_EQ(touches.size(), 1u);
}

TEST_F(TableFixture, AListenerThatRebuildsTheRowsOnReleaseIsSafe) {
    fill(5);
    table->setOnRowTouch([this](const RowTouchEvent& e) {
        touches.emplace_back(rowPhaseName(e.phase));
        if (e.phase == RowPhase::Release) {
            // This removes the row whose release is still being delivered, and new rows take its
            // index before the callback returns. The table must not go back to the old row after
            // the call, nor send the new ones a phase for this touch.
            e.target->deleteAllRows();
            fill(3);
        }
    });
    finger.tap(400, rowY(4), 200ms);
    EXPECT_EQ(touches, (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(table->getNumRows(), 3);
}

TEST_F(TableFixture, ALockedTableDoesNotScrollButItsRowsStillAnswer) {
    table = make([] {
        TableViewOptions o;
        o.isLocked = true;
        return o;
    }());
    fill(20);
    finger.down(400, rowY(2));
    finger.wait(150ms);
    // The finger ends at y 150, over row 0. In an unlocked table this move would scroll and cancel
    // the press; here nothing scrolls, so the press lasts and the release goes to row 2, where the
    // touch began.
    finger.moveTo(400, rowY(2) - 200, 4);
    finger.up();
    EXPECT_DOUBLE_EQ(y(), 0);
    EXPECT_EQ(touches, (std::vector<std::string>{"press 2", "release 2"}));
}

}  // namespace

// The scroll view driven by a scripted finger through the stage on the manual clock: drags,
// the elastic pull and its spring-back, momentum, locking, animated scrolls, taps and the
// hand-over of a touch from a child.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Renderer.h"
#include "platform/ScrollView.h"
#include "support/ScriptedFinger.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Tests the scroll view from outside: a scripted finger sends touches through the stage, or code
// calls scrollToPosition, and each test then compares the content position with worked-out
// numbers. The fixture builds a fresh view before each test, and the view's listener turns its
// events into short strings collected in one list, so the order of phases and limits can be
// compared as text. Positions are zero or negative within range: content of 1600 in an 800 × 600
// view runs from 0 to -800 across and from 0 to -1000 down. Time passes through the finger's waits
// and timed moves, so half-finished springs and scrolls can be examined exactly.
std::string describe(const ScrollEvent& e) {
    if (e.limitReached) return "limit:" + e.direction;
    return e.phase ? touchPhaseName(*e.phase) : "?";
}

// An 800 × 600 view with its top left corner at (0, 100) onto 1600 × 1600 of content.
struct ScrollFixture : ::testing::Test {
    // The order of these members matters: the timers and the stage are built on the clock, and the
    // finger on all three, so each must be declared after what it refers to. The view comes last,
    // so the fixture lets go of it before the stage and timers are destroyed.
    ManualClock clock;
    TimerService timers{clock};
    Stage stage{800, 1200, clock};
    wdtest::ScriptedFinger finger{clock, timers, stage};
    std::vector<std::string> events;
    std::shared_ptr<ScrollView> view;

    void SetUp() override { view = make({}); }

    // A size left at 0 means the fixture's default, so a test names only what it changes. The
    // listener is replaced whatever the options hold. The caller must store the result in `view`,
    // since pos() and jump() work through that member; recorded events are kept, not cleared.
    std::shared_ptr<ScrollView> make(ScrollViewOptions o) {
        if (o.width == 0) o.width = 800;
        if (o.height == 0) o.height = 600;
        if (o.scrollWidth == 0) o.scrollWidth = 1600;
        if (o.scrollHeight == 0) o.scrollHeight = 1600;
        o.listener = [this](const ScrollEvent& e) { events.push_back(describe(e)); };
        // The old view leaves the stage first; otherwise two views would lie on the same spot and
        // compete for the finger.
        if (view) view->removeSelf();
        auto v = ScrollView::create({stage, timers, clock}, o, &stage);
        v->setAnchor(0, 0);
        v->setPosition(0, 100);
        return v;
    }

    // Puts the content at a position at once.
    void jump(double x, double y) { view->scrollToPosition({x, y, 0ms, {}}); }
    [[nodiscard]] Point pos() const { return view->getContentPosition(); }
};

// Options with one change from the fixture's.
template <class F>
ScrollViewOptions with(F change) {
    // The sizes stay as ScrollViewOptions sets them unless `change` touches them, which lets
    // make() fill in those that are 0.
    ScrollViewOptions o;
    change(o);
    return o;
}

TEST_F(ScrollFixture, ContentFollowsTheFingerAndTheListenerSeesEveryPhase) {
    jump(-400, -400);
    finger.drag(400, 400, 300, 250);
    EXPECT_DOUBLE_EQ(pos().x, -500);
    EXPECT_DOUBLE_EQ(pos().y, -550);
    // The list was not cleared after the jump, so its starting with "began" also shows that a
    // scroll from code at time 0 reports no event.
    EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "moved", "moved", "moved", "ended"}));
    // Nothing moves after a slow release.
    finger.wait(1000ms);
    EXPECT_DOUBLE_EQ(pos().y, -550);
}

TEST_F(ScrollFixture, ObjectsInsertedIntoTheViewMoveWithTheContent) {
    Display display(1, std::filesystem::path{});
    auto r = display.newRect(view.get(), 100, 100, 50, 50);  // into the content, in content coordinates
    EXPECT_EQ(r->parent(), &view->content());
    // The rectangle is placed by its centre, so its top is at 100 - 25 = 75 in the content, and
    // the view's own top at 100 makes that 175 on the stage. Scrolling by (-20, -30) then gives 75
    // - 20 = 55 across and 175 - 30 = 145 down.
    EXPECT_DOUBLE_EQ(r->contentBounds().yMin, 175);
    jump(-20, -30);
    EXPECT_DOUBLE_EQ(r->contentBounds().xMin, 55);
    EXPECT_DOUBLE_EQ(r->contentBounds().yMin, 145);
}

TEST_F(ScrollFixture, TheViewIsAnchoredLikeOtherObjects) {
    view->setAnchor(0.5, 0.5);
    view->setPosition(400, 600);
    const Bounds b = view->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, 0);
    EXPECT_DOUBLE_EQ(b.yMin, 300);
    EXPECT_DOUBLE_EQ(b.xMax, 800);
    EXPECT_DOUBLE_EQ(b.yMax, 900);
    // The anchor point stays at y 600 while the height grows, so half of the new height lies above
    // it: 600 - 400 = 200.
    view->setHeight(800);
    EXPECT_DOUBLE_EQ(view->contentBounds().yMin, 200);
}

// Each case pulls the content out, lets go and looks at it halfway and at the end of the
// spring-back. Only the part of a pull beyond the range is scaled: starting at -100 and pulling
// 300 down, the first 100 reach the edge in full and the other 200 count as 200 × k. The limit's
// direction is the way the content was pulled, not the way it springs back.
TEST_F(ScrollFixture, PullPastAnEdgeFollowsAtAFractionAndSpringsBack) {
    struct Case {
        const char* what;
        Point start;
        double dx, dy;
        Point pulled, settled;
        const char* limit;
    };
    // The expected positions are built from the view's own constant, so this table still holds if
    // the elasticity is changed. Tests that write out a pulled position, such as 100 for a pull of
    // 200, hold only for an elasticity of 0.5.
    const double k = ScrollView::kElasticity;
    const Case cases[] = {
        {"down past the top", {-400, 0}, 0, 200, {-400, 200 * k}, {-400, 0}, "limit:down"},
        {"up past the bottom", {-400, -1000}, 0, -200, {-400, -1000 - 200 * k}, {-400, -1000}, "limit:up"},
        {"right past the left edge", {0, -500}, 200, 0, {200 * k, -500}, {0, -500}, "limit:right"},
        {"left past the right edge", {-800, -500}, -200, 0, {-800 - 200 * k, -500}, {-800, -500}, "limit:left"},
        {"partly past the top", {-400, -100}, 0, 300, {-400, 200 * k}, {-400, 0}, "limit:down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        jump(c.start.x, c.start.y);
        // One view serves all the cases, so the events of the case before must go before the order
        // of the last two is checked.
        events.clear();
        finger.down(400, 400);
        finger.moveTo(400 + c.dx, 400 + c.dy, 5);
        EXPECT_DOUBLE_EQ(pos().x, c.pulled.x);
        EXPECT_DOUBLE_EQ(pos().y, c.pulled.y);
        finger.up();
        finger.wait(ScrollView::kSpringBackTime / 2);
        // On its way back, not there yet.
        EXPECT_TRUE(pos().x != c.settled.x || pos().y != c.settled.y);
        EXPECT_TRUE(view->isMoving());
        finger.wait(ScrollView::kSpringBackTime / 2);
        EXPECT_DOUBLE_EQ(pos().x, c.settled.x);
        EXPECT_DOUBLE_EQ(pos().y, c.settled.y);
        EXPECT_FALSE(view->isMoving());
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[events.size() - 2], "ended");  // the limit event comes after the release
        EXPECT_EQ(events.back(), c.limit);
    }
}

// The caught position must become the new starting point as it is. Scaling it again as if it were
// finger travel would make the content jump towards the edge; instead only the further 20 of
// movement is multiplied by the elasticity.
TEST_F(ScrollFixture, AFingerCatchesTheContentWhileItSpringsBackWithoutAJump) {
    jump(-400, 0);
    finger.drag(400, 400, 400, 600);  // pulled to 100
    finger.wait(100ms);
    const double caught = pos().y;
    // These two bounds make sure the finger lands in the middle of the spring-back. At 0 or at 100
    // the checks below could pass without anything having been caught.
    ASSERT_GT(caught, 0);
    ASSERT_LT(caught, 100);
    finger.down(400, 500);
    finger.wait(500ms);
    EXPECT_DOUBLE_EQ(pos().y, caught);  // held by the finger
    finger.moveTo(400, 520);
    EXPECT_DOUBLE_EQ(pos().y, caught + 20 * ScrollView::kElasticity);
    finger.up();
    finger.wait(400ms);
    EXPECT_DOUBLE_EQ(pos().y, 0);
}

// The same drag, 200 left and 100 up, is run against both options, so one axis stays at 0 while
// the other follows in full. The second make() gives a new view at 0, free of the first drag.
TEST_F(ScrollFixture, ADisabledDirectionDoesNotMove) {
    view = make(with([](ScrollViewOptions& o) { o.horizontalScrollDisabled = true; }));
    finger.drag(400, 400, 200, 300);
    EXPECT_DOUBLE_EQ(pos().x, 0);
    EXPECT_DOUBLE_EQ(pos().y, -100);
    view = make(with([](ScrollViewOptions& o) { o.verticalScrollDisabled = true; }));
    finger.drag(400, 400, 200, 300);
    EXPECT_DOUBLE_EQ(pos().x, -200);
    EXPECT_DOUBLE_EQ(pos().y, 0);
}

TEST_F(ScrollFixture, ContentNoBiggerThanTheViewOnlyPullsAndSpringsBack) {
    // Content exactly as large as the view leaves 0 as the only resting position on both axes, so
    // the whole drag of 100 is a pull and shows as 50.
    view = make(with([](ScrollViewOptions& o) { o.scrollWidth = 800, o.scrollHeight = 600; }));
    finger.drag(400, 400, 300, 300);
    EXPECT_DOUBLE_EQ(pos().x, -50);
    EXPECT_DOUBLE_EQ(pos().y, -50);
    finger.wait(400ms);
    EXPECT_DOUBLE_EQ(pos().x, 0);
    EXPECT_DOUBLE_EQ(pos().y, 0);
}

TEST_F(ScrollFixture, AFlickKeepsTheContentMovingThenItStops) {
    jump(-400, -200);
    finger.drag(400, 600, 400, 500, 5, 100ms);  // 100 up in 100 ms
    const double released = pos().y;
    EXPECT_DOUBLE_EQ(released, -300);
    finger.wait(100ms);
    EXPECT_LT(pos().y, released);
    finger.wait(3000ms);
    EXPECT_FALSE(view->isMoving());
    const double stopped = pos().y;
    // The content must travel more than 100 beyond the release at -300, which shows real momentum
    // and not just a last step, and must halt above -1000, so that it was slowing down and not the
    // edge that stopped it.
    EXPECT_LT(stopped, released - 100);
    EXPECT_GT(stopped, -1000);  // it came to rest before the edge
    finger.wait(500ms);
    EXPECT_DOUBLE_EQ(pos().y, stopped);
}

TEST_F(ScrollFixture, AFlickIntoAnEdgeStopsThereAndReportsTheLimit) {
    jump(-400, -900);
    events.clear();
    // The finger itself brings the content only from -900 to -980. The last 20 have to come from
    // momentum, so the limit event here is reported without the finger ever pulling past the edge.
    finger.drag(400, 600, 400, 520, 4, 20ms);  // fast, towards the bottom edge at -1000
    finger.wait(2000ms);
    EXPECT_DOUBLE_EQ(pos().y, -1000);
    EXPECT_EQ(events.back(), "limit:up");
}

TEST_F(ScrollFixture, AFingerThatStoppedBeforeLiftingLeavesNoMomentum) {
    jump(-400, -600);
    finger.down(400, 600);
    finger.moveTo(400, 500, 5, 50ms);
    // The move covers 100 in 50 ms, fast enough for a flick, so it is this pause that takes the
    // momentum away. Without it the content would run on past -700.
    finger.wait(200ms);
    finger.up();
    finger.wait(1000ms);
    EXPECT_DOUBLE_EQ(pos().y, -700);
}

TEST_F(ScrollFixture, WithoutMomentumAFlickStopsAtOnce) {
    view = make(with([](ScrollViewOptions& o) { o.momentum = false; }));
    // The jump has to follow make(), because the new view starts at 0.
    jump(-400, -600);
    finger.drag(400, 600, 400, 500, 5, 50ms);
    finger.wait(1000ms);
    EXPECT_DOUBLE_EQ(pos().y, -700);
}

// A lock cuts only the link from finger to content: the phases still reach the listener and
// scrollToPosition still runs to its end. Once unlocked, the view follows again from where the
// code left it, so a drag of -100 on both axes takes (-100, -200) to (-200, -300).
TEST_F(ScrollFixture, ALockedViewFollowsNoFingerButItsListenerAndCodeScrollsStillWork) {
    jump(-400, -400);
    view->setIsLocked(true);
    finger.drag(400, 400, 300, 300);
    EXPECT_DOUBLE_EQ(pos().x, -400);
    EXPECT_DOUBLE_EQ(pos().y, -400);
    EXPECT_EQ(events.front(), "began");
    EXPECT_EQ(events.back(), "ended");

    bool done = false;
    view->scrollToPosition({-100, -200, 300ms, [&] { done = true; }});
    finger.tap(400, 400);  // a touch does not stop a scroll of a locked view
    finger.wait(300ms);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(pos().x, -100);
    EXPECT_DOUBLE_EQ(pos().y, -200);

    view->setIsLocked(false);
    finger.drag(400, 400, 300, 300);
    EXPECT_DOUBLE_EQ(pos().x, -200);
    EXPECT_DOUBLE_EQ(pos().y, -300);
}

TEST_F(ScrollFixture, LockingDuringADragStopsFollowing) {
    jump(-400, -400);
    finger.down(400, 400);
    finger.moveTo(400, 350);
    // The 50 moved before the lock are kept, giving -450. The 150 moved after it are ignored, and
    // the release must neither start momentum nor put the content back.
    view->setIsLocked(true);
    finger.moveTo(400, 200);
    finger.up();
    finger.wait(500ms);
    EXPECT_DOUBLE_EQ(pos().y, -450);
}

TEST_F(ScrollFixture, ScrollToPositionAnimatesAndCompletesOnce) {
    int completions = 0;
    view->scrollToPosition({-400, -300, 300ms, [&] { ++completions; }});
    finger.wait(150ms);
    EXPECT_LT(pos().x, 0);
    EXPECT_GT(pos().x, -400);
    EXPECT_EQ(completions, 0);
    finger.wait(150ms);
    EXPECT_DOUBLE_EQ(pos().x, -400);
    EXPECT_DOUBLE_EQ(pos().y, -300);
    EXPECT_EQ(completions, 1);
    // The extra second would reveal a timer that goes on running and calls the completion again.
    finger.wait(1000ms);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(view->isMoving());
}

// Every case starts from (-50, -50), so an axis left empty can be told from one sent to 0. Targets
// outside the range are brought to the nearest edge, and the completion still runs for them.
TEST_F(ScrollFixture, ScrollToPositionKeepsAnEmptyAxisAndStaysInRange) {
    struct Case {
        std::optional<double> x, y;
        Point expected;
    };
    const Case cases[] = {
        {-100, std::nullopt, {-100, -50}},
        {std::nullopt, -200, {-50, -200}},
        {300, 400, {0, 0}},                 // past the top left
        {-5000, -5000, {-800, -1000}},      // past the bottom right
    };
    for (const auto& c : cases) {
        jump(-50, -50);
        bool done = false;
        view->scrollToPosition({c.x, c.y, 0ms, [&] { done = true; }});
        EXPECT_TRUE(done);  // time 0: at once
        EXPECT_DOUBLE_EQ(pos().x, c.expected.x);
        EXPECT_DOUBLE_EQ(pos().y, c.expected.y);
    }
}

TEST_F(ScrollFixture, AnInterruptedScrollStopsWhereItIsAndStillCompletes) {
    int first = 0, second = 0;
    view->scrollToPosition({-400, -400, 300ms, [&] { ++first; }});
    finger.wait(100ms);
    view->scrollToPosition({-800, -400, 300ms, [&] { ++second; }});
    // No time passes between the two calls, so the first completion must have run inside the
    // second scrollToPosition. A caller waiting for its scroll is therefore told about the end
    // even when the target was not reached.
    EXPECT_EQ(first, 1);
    finger.wait(100ms);
    finger.down(400, 400);  // the finger catches it
    EXPECT_EQ(second, 1);
    // Taken after the touch, then compared 500 ms later, when the 300 ms scroll would long have
    // arrived at -800 had it gone on.
    const Point caught = pos();
    finger.wait(500ms);
    EXPECT_DOUBLE_EQ(pos().x, caught.x);
    finger.up();
}

// Removal differs from an interruption: a replaced or caught scroll completes, while a removed
// view drops its completion, even after the 300 ms have run out.
TEST_F(ScrollFixture, ARemovedViewStopsScrollingWithoutCallingBack) {
    bool done = false;
    view->scrollToPosition({-400, -400, 300ms, [&] { done = true; }});
    finger.wait(100ms);
    view->removeSelf();
    finger.wait(500ms);
    EXPECT_FALSE(done);
    view.reset();  // destroyed while its frame timer may still be set
    finger.wait(100ms);
}

TEST_F(ScrollFixture, TapsOnTheViewCountDoubleTapsAndADragIsNoTap) {
    std::vector<int> taps;
    view->addTapListener([&](const TapEvent& e) {
        taps.push_back(e.numTaps);
        return true;
    });
    finger.tap(400, 400);
    finger.wait(100ms);
    // The second tap comes 100 ms later and a few units away, and still counts as the second of a
    // pair. Each tap is reported as it happens, so the listener gets 1 and then 2, not a single 2.
    finger.tap(405, 402);
    EXPECT_EQ(taps, (std::vector<int>{1, 2}));
    finger.wait(1000ms);
    finger.drag(400, 400, 400, 300);
    EXPECT_EQ(taps.size(), 2u);
    // Beside the view nothing reaches it.
    finger.tap(400, 900);
    EXPECT_EQ(taps.size(), 2u);
}

TEST_F(ScrollFixture, TheViewKeepsTheTouchWhenTheFingerLeavesIt) {
    jump(-400, -400);
    // The view reaches from y 100 to 700. The touch begins inside at 650 and both later points are
    // outside, yet the full 250 is followed.
    finger.down(400, 650);
    finger.moveTo(400, 800);  // below the view
    finger.moveTo(400, 900);
    EXPECT_DOUBLE_EQ(pos().y, -400 + 250);
    finger.up();
    EXPECT_EQ(events.back(), "ended");
}

TEST_F(ScrollFixture, AChildHandsItsTouchToTheView) {
    Display display(1, std::filesystem::path{});
    jump(-400, -400);
    // A tile at content (500, 500), on screen at (100, 200), that hands sideways moves over.
    auto tile = display.newRect(view.get(), 500, 500, 100, 100);
    std::vector<std::string> tileEvents;
    tile->addTouchListener([&](const TouchEvent& e) {
        tileEvents.emplace_back(touchPhaseName(e.phase));
        // Taking the focus sends the later moves of this touch to the tile, so the view stays
        // without events until takeFocus is called. The call is made from within the tile's own
        // "moved", which is why the tile still counts that move while the view gets "began" from
        // it.
        if (e.phase == TouchPhase::Began) stage.setFocus(tile.get(), e.id);
        if (e.phase == TouchPhase::Moved && std::abs(e.x - e.xStart) > 20) view->takeFocus(e);
        return true;
    });
    finger.down(100, 200);
    finger.moveTo(110, 200);
    EXPECT_EQ(events, std::vector<std::string>{});  // the tile has the touch
    EXPECT_DOUBLE_EQ(pos().x, -400);
    finger.moveTo(130, 200);  // 30 across: handed over here
    EXPECT_EQ(tileEvents, (std::vector<std::string>{"began", "moved", "moved"}));
    EXPECT_EQ(events, std::vector<std::string>{"began"});
    EXPECT_DOUBLE_EQ(pos().x, -400);  // no jump: scrolling starts from the hand-over point
    finger.moveTo(230, 200);
    // Counted from the hand-over at x 130, the move to 230 is 100. Counted from the first touch at
    // 100 it would be 130 and the content would stand at -270.
    EXPECT_DOUBLE_EQ(pos().x, -300);
    finger.up();
    EXPECT_EQ(tileEvents.size(), 3u);  // the rest went to the view
    EXPECT_EQ(events.back(), "ended");
    EXPECT_EQ(stage.focus(), nullptr);
}

TEST_F(ScrollFixture, AChildThatHandlesItsTouchKeepsItFromTheView) {
    Display display(1, std::filesystem::path{});
    auto button = display.newRect(view.get(), 400, 300, 100, 100);
    button->addTouchListener([](const TouchEvent&) { return true; });
    // The button covers 350 to 450 on the screen, so this drag ends well above it. Handling
    // "began" is enough: the view gets no phase even once the finger is off the button, though the
    // button did not set the focus itself.
    finger.drag(400, 400, 400, 300);
    EXPECT_TRUE(events.empty());
    EXPECT_DOUBLE_EQ(pos().y, 0);
}

TEST_F(ScrollFixture, TheViewClipsItsContentAndDrawsItsBar) {
    const auto config = DisplayConfig::forPixelSize(800, 1200);
    Renderer renderer(stage, config, std::filesystem::path{});
    Display display(1, std::filesystem::path{});
    stage.setBackgroundColor({0, 0, 0, 1});
    view = make(with([](ScrollViewOptions& o) { o.hideBackground = true; }));
    // Green content over all 1600 × 1600.
    auto fill = display.newRect(view.get(), 800, 800, 1600, 1600);
    fill->setFillColor(Color{0, 1, 0, 1});
    renderer.render();
    // Reads one pixel of cairo's 32-bit image, where green is in bits 8 to 15 and red in bits 16
    // to 23. The flush finishes pending drawing before the memory is read, and the stride is in
    // bytes, so rows are stepped before the cast. The low red rules out white and other light
    // colours.
    auto green = [&](int x, int y) {
        cairo_surface_t* s = renderer.surface();
        cairo_surface_flush(s);
        const auto* p = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                                y * cairo_image_surface_get_stride(s) + x * 4);
        return ((*p >> 8) & 0xFF) > 200 && ((*p >> 16) & 0xFF) < 50;
    };
    EXPECT_TRUE(green(400, 400));
    EXPECT_FALSE(green(400, 50));   // above the view
    EXPECT_FALSE(green(400, 750));  // below it
    EXPECT_FALSE(green(796, 105));  // the scroll bar at the top of the right edge
    jump(0, -1000);
    // The surface holds the last drawn frame, so the jump shows only after another render. With
    // the content at its end, the bar covers y 690, just above the view's bottom edge at 700, and
    // the top is green again.
    renderer.render();
    EXPECT_TRUE(green(796, 105));
    EXPECT_FALSE(green(796, 690));  // the bar went down with the content
}

}  // namespace

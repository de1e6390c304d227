// Touch, tap and key dispatch on the stage: what lies beneath, visibility, focus, tap counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Stage.h"

using namespace platform;

namespace {

// Feeds synthetic touches, taps and keys into a stage and checks which listener is called, in what
// order and with what result. The fixture holds a hand-driven clock, an 800 × 1200 stage built on
// it and a log that the rectangles' listeners append to; a test sends phases and compares the log
// with the exact sequence expected. Objects inserted later lie above earlier ones, and a
// listener's return value decides whether the search goes on beneath. Time is moved by hand, so
// tap results don't depend on the machine's speed. A derived fixture adds a target that records
// tap counts.
class StageTouch : public ::testing::Test {
protected:
    // Must stay declared before the stage: members are built in declaration order, and the stage's
    // initializer takes the clock.
    ManualClock clock;
    Stage stage{800, 1200, clock};
    std::vector<std::string> log;

    // A 100 × 100 rectangle centred at (x, y) whose touch listener logs and answers `handles`.
    std::shared_ptr<RectObject> rect(GroupObject& parent, const std::string& name, double x, double y,
                                     bool handles = true) {
        auto r = std::make_shared<RectObject>(100, 100);
        r->setName(name);
        r->setPosition(x, y);
        // Name and answer are captured by copy because the lambda outlives this call. It logs
        // before answering, so a listener that declines still leaves an entry.
        r->addTouchListener([this, name, handles](const TouchEvent& e) {
            log.push_back(name + ":" + touchPhaseName(e.phase));
            return handles;
        });
        parent.insert(r);
        return r;
    }

    // Presses and releases at one point with no Moved between; `hold` is the length of the press,
    // since the clock advances between the two phases. The 50 ms default is short enough to count
    // as a tap.
    void tapAt(double x, double y, Millis hold = 50ms) {
        stage.touch(TouchPhase::Began, x, y);
        clock.advance(hold);
        stage.touch(TouchPhase::Ended, x, y);
    }
};

}  // namespace

TEST_F(StageTouch, TopMostHandlerTakesTheTouch) {
    rect(stage, "bottom", 100, 100);
    rect(stage, "top", 120, 120);
    // The point lies in both rectangles: "bottom" spans 50 to 150 on each axis, "top" 70 to 170.
    // The later one is asked first, and its true keeps the other from being called.
    EXPECT_TRUE(stage.touch(TouchPhase::Began, 110, 110));
    EXPECT_EQ(log, (std::vector<std::string>{"top:began"}));
}

TEST_F(StageTouch, UnhandledTouchGoesToTheObjectBeneath) {
    rect(stage, "bottom", 100, 100);
    rect(stage, "top", 120, 120, false);
    // The true result comes from "bottom", after "top" was asked and declined.
    EXPECT_TRUE(stage.touch(TouchPhase::Began, 110, 110));
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "bottom:began"}));
}

TEST_F(StageTouch, NothingHandledReturnsFalse) {
    rect(stage, "a", 100, 100, false);
    EXPECT_FALSE(stage.touch(TouchPhase::Began, 100, 100));
    // Nothing lies here, while the touch before hit "a" and was declined. Both ways of going
    // unhandled give the same false.
    EXPECT_FALSE(stage.touch(TouchPhase::Began, 500, 500));
}

TEST_F(StageTouch, VisibilityAndAlphaDecideWhoTakesTouches) {
    struct Case {
        std::string what;
        bool visible;
        double alpha;
        bool hitTestable;
        bool groupVisible;
        double groupAlpha;
        std::string expected;
    };
    // Both rectangles cover the same spot, with "top" inside a group above "bottom", so `expected`
    // tells whether "top" could be hit at all. Alpha 0 rules an object out while 0.01 does not, a
    // group's state counts for its child, and the hit-testable flag outweighs the object's own
    // invisibility.
    const Case cases[] = {
        {"visible", true, 1, false, true, 1, "top"},
        {"invisible", false, 1, false, true, 1, "bottom"},
        {"alpha 0", true, 0, false, true, 1, "bottom"},
        {"alpha 0.01", true, 0.01, false, true, 1, "top"},
        {"invisible but hit-testable", false, 1, true, true, 1, "top"},
        {"invisible group", true, 1, false, false, 1, "bottom"},
        {"alpha-0 group", true, 1, false, true, 0, "bottom"},
        {"alpha-0.01 group", true, 1, false, true, 0.01, "top"},
    };
    for (const auto& c : cases) {
        // A new stage for each row keeps the objects and the unfinished touch of the row before
        // out of this one.
        Stage s(800, 1200, clock);
        std::string got;
        auto bottom = std::make_shared<RectObject>(100, 100);
        bottom->setPosition(100, 100);
        // The comma operator assigns the name first and then returns true, so the touch counts as
        // handled.
        bottom->addTouchListener([&](const TouchEvent&) { return got = "bottom", true; });
        s.insert(bottom);
        auto group = std::make_shared<GroupObject>();
        group->setIsVisible(c.groupVisible);
        group->setAlpha(c.groupAlpha);
        s.insert(group);
        auto top = std::make_shared<RectObject>(100, 100);
        top->setPosition(100, 100);
        top->setIsVisible(c.visible);
        top->setAlpha(c.alpha);
        top->setIsHitTestable(c.hitTestable);
        top->addTouchListener([&](const TouchEvent&) { return got = "top", true; });
        group->insert(top);
        s.touch(TouchPhase::Began, 100, 100);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(StageTouch, GroupIsBeneathItsChildrenAndHitThroughThem) {
    auto g = std::make_shared<GroupObject>();
    // Logs the target's name to show that it is the group whose listener is running, not the child
    // that was hit: the expected entry is "group:g".
    g->addTouchListener([this](const TouchEvent& e) {
        log.push_back(std::string("group:") + (e.target ? e.target->name() : "?"));
        return true;
    });
    g->setName("g");
    stage.insert(g);
    // The child has to decline, or the touch would stop there and never reach its group.
    rect(*g, "child", 300, 300, false);
    stage.touch(TouchPhase::Began, 300, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"child:began", "group:g"}));
    log.clear();
    stage.touch(TouchPhase::Began, 700, 700);  // beside every child: the group has no area of its own
    EXPECT_TRUE(log.empty());
}

TEST_F(StageTouch, TurnedObjectsAreHitOnTheirShape) {
    auto r = rect(stage, "diamond", 400, 400);
    r->setRotation(45);
    // This is 65 below the centre, beyond the 50 an unturned square reaches, so only a test
    // against the turned shape finds it. The next point is 45 off on both axes; 45 + 45 = 90
    // exceeds the reach of 70.7, so it misses.
    stage.touch(TouchPhase::Began, 400, 465);  // inside the diamond's lower point (reach 70.7)
    stage.touch(TouchPhase::Began, 445, 445);  // inside the bounds, outside the diamond
    EXPECT_EQ(log, (std::vector<std::string>{"diamond:began"}));
}

TEST_F(StageTouch, ContainerClipsTouchesOfItsChildren) {
    auto c = std::make_shared<ContainerObject>(100, 100);
    c->setPosition(400, 400);
    stage.insert(c);
    auto r = rect(*c, "inside", 0, 0);
    // Centred in the container, the child now spans 200 to 600 on both axes, while the container
    // shows only 350 to 450.
    r->setSize(400, 400);
    stage.touch(TouchPhase::Began, 420, 420);
    stage.touch(TouchPhase::Began, 500, 500);  // on the child but clipped away
    EXPECT_EQ(log, (std::vector<std::string>{"inside:began"}));
}

TEST_F(StageTouch, EventsCarryTheStartPoint) {
    std::vector<TouchEvent> events;
    auto r = std::make_shared<RectObject>(800, 1200);
    // With the top left corner as anchor and no position set, the rectangle covers the whole
    // stage, so all three phases land on it without any focus.
    r->setAnchor(0, 0);
    r->addTouchListener([&](const TouchEvent& e) {
        events.push_back(e);
        return true;
    });
    stage.insert(r);
    stage.touch(TouchPhase::Began, 10, 20);
    stage.touch(TouchPhase::Moved, 30, 40);
    stage.touch(TouchPhase::Ended, 50, 60);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].phase, TouchPhase::Ended);
    EXPECT_EQ(events[2].x, 50);
    EXPECT_EQ(events[2].xStart, 10);
    EXPECT_EQ(events[2].yStart, 20);
    EXPECT_EQ(events[1].target, r.get());
}

TEST_F(StageTouch, FocusSendsTheRestOfTheTouchToTheFocusedObject) {
    auto a = std::make_shared<RectObject>(100, 100);
    a->setPosition(100, 100);
    // Capturing `a` by reference avoids a cycle: a copy of the shared_ptr inside the object's own
    // listener would keep the object alive for good.
    a->addTouchListener([this, &a](const TouchEvent& e) {
        log.push_back(std::string("a:") + touchPhaseName(e.phase));
        // Focus is taken for this one touch by its id, and from inside the Began, so the very next
        // phase already follows it.
        if (e.phase == TouchPhase::Began) stage.setFocus(a.get(), e.id);
        return true;
    });
    stage.insert(a);
    rect(stage, "b", 500, 500);
    stage.touch(TouchPhase::Began, 100, 100);
    stage.touch(TouchPhase::Moved, 500, 500);  // over b, but a holds the focus
    stage.touch(TouchPhase::Ended, 500, 500);
    stage.touch(TouchPhase::Began, 500, 500);  // the focus ended with the touch
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:moved", "a:ended", "b:began"}));
}

TEST_F(StageTouch, ReleasingFocusReturnsToHitTesting) {
    auto a = rect(stage, "a", 100, 100);
    rect(stage, "b", 500, 500);
    stage.touch(TouchPhase::Began, 100, 100);
    // Id 0 matches the touches sent here without an id.
    stage.setFocus(a.get(), 0);
    stage.touch(TouchPhase::Moved, 500, 500);
    // The next Moved is hit-tested at its own point again, so "b" receives it although it never
    // saw the Began.
    stage.setFocus(nullptr, 0);
    stage.touch(TouchPhase::Moved, 500, 500);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:moved", "b:moved"}));
}

TEST_F(StageTouch, RemovedFocusObjectReleasesTheFocus) {
    auto a = rect(stage, "a", 100, 100);
    rect(stage, "b", 500, 500);
    stage.touch(TouchPhase::Began, 100, 100);
    stage.setFocus(a.get());
    // The local pointer still keeps the object alive, so the focus must be released by the removal
    // itself, not by destruction.
    a->removeSelf();
    EXPECT_EQ(stage.focus(), nullptr);
    stage.touch(TouchPhase::Moved, 500, 500);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "b:moved"}));
}

TEST_F(StageTouch, ListenerMayRemoveItsObjectDuringDispatch) {
    auto top = std::make_shared<RectObject>(100, 100);
    top->setPosition(100, 100);
    // Captured by reference so that the listener can give up the test's pointer as well as the
    // stage's. The object, and the running lambda with it, can then lose its last outside owner in
    // the middle of the dispatch.
    top->addTouchListener([&top](const TouchEvent&) {
        top->removeSelf();
        top.reset();
        return false;
    });
    stage.insert(top);
    // Inserted last, this rectangle would lie on top and be asked first; moving it to the back
    // lets the self-removing one run before it.
    rect(stage, "under", 100, 100, true)->toBack();
    EXPECT_TRUE(stage.touch(TouchPhase::Began, 100, 100));
    EXPECT_EQ(log, (std::vector<std::string>{"under:began"}));
    EXPECT_EQ(stage.numChildren(), 1);
}

TEST_F(StageTouch, MovesWithoutABeganAreIgnored) {
    rect(stage, "a", 100, 100);
    // The point lies on "a", so it is the absent Began that makes these phases go unhandled, not a
    // miss.
    EXPECT_FALSE(stage.touch(TouchPhase::Moved, 100, 100));
    EXPECT_FALSE(stage.touch(TouchPhase::Ended, 100, 100));
    EXPECT_TRUE(log.empty());
}

TEST_F(StageTouch, CancelAllTouchesEndsRunningTouches) {
    rect(stage, "a", 100, 100);
    stage.touch(TouchPhase::Began, 100, 100);
    // "a" is told of the cancel though it never took the focus.
    stage.cancelAllTouches();
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:cancelled"}));
}

namespace {

// Adds a 200 × 200 target spanning 300 to 500 on both axes, whose listener records each tap's
// count and handles it. The target is kept as a member so that a test can add further listeners to
// it.
struct Taps : StageTouch {
    std::vector<int> taps;
    std::shared_ptr<RectObject> target;
    void SetUp() override {
        target = std::make_shared<RectObject>(200, 200);
        target->setPosition(400, 400);
        target->addTapListener([this](const TapEvent& e) {
            taps.push_back(e.numTaps);
            return true;
        });
        stage.insert(target);
    }
};

}  // namespace

TEST_F(Taps, ShortStillTouchIsATap) {
    tapAt(400, 400);
    EXPECT_EQ(taps, (std::vector<int>{1}));
}

TEST_F(Taps, SecondQuickTapNearbyCountsTwo) {
    tapAt(400, 400);
    // The second press starts 150 ms after the first release and lands 10 and 5 units away, close
    // enough in time and place to continue the count.
    clock.advance(150ms);
    tapAt(410, 405);
    EXPECT_EQ(taps, (std::vector<int>{1, 2}));
}

TEST_F(Taps, SlowOrDistantSecondTapCountsOne) {
    tapAt(400, 400);
    // Here the pause alone breaks the series. The third tap follows after only 100 ms, but 80
    // units off on both axes, so there the distance alone does.
    clock.advance(1000ms);
    tapAt(400, 400);
    clock.advance(100ms);
    tapAt(480, 480);  // too far from the previous tap
    EXPECT_EQ(taps, (std::vector<int>{1, 1, 1}));
}

TEST_F(Taps, DragOrLongPressIsNoTap) {
    stage.touch(TouchPhase::Began, 400, 400);
    // The 60-unit move stays within the target, so the tap is lost to the movement and not to
    // leaving the object. The other two attempts fail by a 2000 ms hold and by a cancel.
    stage.touch(TouchPhase::Moved, 460, 400);
    stage.touch(TouchPhase::Ended, 400, 400);  // came back, but it was a drag
    tapAt(400, 400, 2000ms);
    stage.touch(TouchPhase::Began, 400, 400);
    stage.touch(TouchPhase::Cancelled, 400, 400);
    EXPECT_TRUE(taps.empty());
}

TEST_F(Taps, TapsComeBesideTouchesAndStopWhenHandled) {
    bool touched = false;
    // The assignment is also the return value, so the touch is handled here, and the tap must
    // still arrive. "over" has no touch listener and lets the touch through.
    target->addTouchListener([&](const TouchEvent&) { return touched = true; });
    std::vector<std::string> order;
    auto over = std::make_shared<RectObject>(50, 50);
    over->setPosition(400, 400);
    over->addTapListener([&](const TapEvent&) {
        order.push_back("over");
        return false;
    });
    stage.insert(over);
    tapAt(400, 400);
    EXPECT_TRUE(touched);
    EXPECT_EQ(order, (std::vector<std::string>{"over"}));
    EXPECT_EQ(taps, (std::vector<int>{1}));  // the unhandled tap went beneath
}

TEST_F(StageTouch, KeyListenersNewestFirstUntilHandled) {
    std::vector<std::string> got;
    stage.addKeyListener([&](const KeyEvent& e) {
        got.push_back("old:" + e.keyName);
        return true;
    });
    // This listener handles only "back". Thus "a" passes on to the older one, and once this id is
    // removed "back" reaches the older one too.
    const auto id = stage.addKeyListener([&](const KeyEvent& e) {
        got.push_back("new:" + e.keyName);
        return e.keyName == "back";
    });
    EXPECT_TRUE(stage.key({KeyPhase::Down, "back"}));
    EXPECT_TRUE(stage.key({KeyPhase::Down, "a"}));
    stage.removeKeyListener(id);
    EXPECT_TRUE(stage.key({KeyPhase::Up, "back"}));
    EXPECT_EQ(got, (std::vector<std::string>{"new:back", "new:a", "old:a", "old:back"}));
    Stage empty(800, 1200, clock);
    // With no listener registered, a key counts as unhandled.
    EXPECT_FALSE(empty.key({KeyPhase::Down, "back"}));
}

/*
 * Checks a service that moves display object properties over time, using a clock advanced by hand.
 * A test fills in the parameters, hands them to the service with an object, then steps the clock
 * and reads the properties back after the update. Later tests combine tweens, pauses and calls
 * into runs that have one id, and put runs on channels where a new run replaces the current one.
 * Much of the coverage concerns early endings: cancelling, removing or destroying the object, and
 * callbacks that change the service during its own update.
 */
#include "platform/Transitions.h"

#include <gtest/gtest.h>

#include "platform/Display.h"

using namespace platform;

namespace {

// The rectangle starts at x 0, y 0 and alpha 1, and the expected numbers build on that. It is held
// by shared pointer so that a test can put it in a group or destroy it while a transition is still
// running.
struct TransitionsTest : ::testing::Test {
    ManualClock clock;
    TransitionService transitions{clock};
    std::shared_ptr<RectObject> rect = std::make_shared<RectObject>(10, 10);

    void step(Millis by) {
        clock.advance(by);
        transitions.update();
    }
    // Only the time is set. A property that a test leaves unset is not driven, so two transitions
    // can move x and y of one object independently. The easing is linear unless a test chooses
    // another, so 25ms of 100ms is a quarter of the way.
    static TransitionParams params(Millis time) {
        TransitionParams p;
        p.time = time;
        return p;
    }
};

TEST_F(TransitionsTest, InterpolatesOnTheClock) {
    auto p = params(100ms);
    p.x = 100;
    p.alpha = 0;
    transitions.to(rect, p);
    step(25ms);
    EXPECT_DOUBLE_EQ(rect->x(), 25);
    EXPECT_DOUBLE_EQ(rect->alpha(), 0.75);
    step(50ms);
    EXPECT_DOUBLE_EQ(rect->x(), 75);
    // The clock is now at 125ms, past the end at 100ms. The values must stop at their targets
    // instead of running on to x 125.
    step(50ms);
    EXPECT_DOUBLE_EQ(rect->x(), 100);
    EXPECT_DOUBLE_EQ(rect->alpha(), 0);
    EXPECT_FALSE(transitions.hasRunning());
}

TEST_F(TransitionsTest, EveryPropertyReachesItsEnd) {
    auto p = params(40ms);
    p.easing = Easing::inOutCubic;
    p.x = 1, p.y = 2, p.xScale = 3, p.yScale = 4, p.rotation = 90, p.alpha = 0.5;
    p.maskX = 7, p.maskY = 8;
    transitions.to(rect, p);
    step(40ms);
    // These are exact comparisons: the last update has to leave the target itself, without a
    // rounding remainder from the easing.
    EXPECT_EQ(rect->x(), 1);
    EXPECT_EQ(rect->y(), 2);
    EXPECT_EQ(rect->xScale(), 3);
    EXPECT_EQ(rect->yScale(), 4);
    EXPECT_EQ(rect->rotation(), 90);
    EXPECT_EQ(rect->alpha(), 0.5);
    EXPECT_EQ(rect->maskX(), 7);
    EXPECT_EQ(rect->maskY(), 8);
}

TEST_F(TransitionsTest, DelayHoldsAndStartValueIsReadWhenTheDelayEnds) {
    auto p = params(100ms);
    p.delay = 50ms;
    p.x = 100;
    transitions.to(rect, p);
    step(20ms);
    rect->setX(40);  // moved during the delay: the transition starts from here
    step(20ms);
    EXPECT_DOUBLE_EQ(rect->x(), 40);
    step(10ms);  // the delay ends
    EXPECT_DOUBLE_EQ(rect->x(), 40);
    // The tween runs from 50ms to 150ms on the clock, so at 100ms it is halfway from 40 to 100,
    // which is 70. Had the start value been read when the transition was made, x would be 50.
    step(50ms);
    EXPECT_DOUBLE_EQ(rect->x(), 70);
}

// With from, the parameter is the start and the value the object has at the call is the end, so y
// runs from 0 to 200 and is 100 halfway.
TEST_F(TransitionsTest, FromAnimatesTowardsTheCurrentValues) {
    rect->setY(200);
    auto p = params(100ms);
    p.y = 0;
    transitions.from(rect, p);
    step(50ms);
    EXPECT_DOUBLE_EQ(rect->y(), 100);
    step(50ms);
    EXPECT_DOUBLE_EQ(rect->y(), 200);
}

TEST_F(TransitionsTest, ZeroTimeCompletesOnTheNextUpdate) {
    int completed = 0;
    auto p = params(0ms);
    p.x = 30;
    p.onComplete = [&] { ++completed; };
    transitions.to(rect, p);
    EXPECT_EQ(rect->x(), 0);
    // The clock has not moved. A transition without duration still waits for an update, then sets
    // the end value and calls onComplete once.
    transitions.update();
    EXPECT_EQ(rect->x(), 30);
    EXPECT_EQ(completed, 1);
    transitions.update();
    EXPECT_EQ(completed, 1);
}

TEST_F(TransitionsTest, CancelOneStopsItWhereItIsWithoutOnComplete) {
    bool completed = false;
    auto p = params(100ms);
    p.x = 100;
    p.onComplete = [&] { completed = true; };
    const auto id = transitions.to(rect, p);
    // A second transition on the same object shows that cancelling by id is narrower than
    // cancelling by object: x stays at 50 while y goes on to 100.
    auto q = params(100ms);
    q.y = 100;
    transitions.to(rect, q);
    step(50ms);
    transitions.cancel(id);
    EXPECT_FALSE(transitions.isRunning(id));
    step(100ms);
    EXPECT_DOUBLE_EQ(rect->x(), 50);
    EXPECT_DOUBLE_EQ(rect->y(), 100);
    EXPECT_FALSE(completed);
}

TEST_F(TransitionsTest, CancelAllOnOneObjectLeavesOthers) {
    auto other = std::make_shared<RectObject>(5, 5);
    auto p = params(100ms);
    p.x = 100;
    transitions.to(rect, p);
    auto q = params(100ms);
    q.delay = 30ms;
    q.y = 100;
    transitions.to(rect, q);
    transitions.to(other, p);
    step(50ms);
    // At 50ms the delayed transition has run for 20 of its 100ms, so y is 20. Both transitions of
    // the rectangle freeze here, and the other object, started with the same parameters, still
    // reaches its end.
    transitions.cancelAll(*rect);
    step(50ms);
    EXPECT_DOUBLE_EQ(rect->x(), 50);
    EXPECT_DOUBLE_EQ(rect->y(), 20);
    EXPECT_DOUBLE_EQ(other->x(), 100);
}

TEST_F(TransitionsTest, AlphaStaysWithinRangeUnderOvershootingEasings) {
    for (Easing e : {Easing::outBack, Easing::inBack, Easing::outElastic, Easing::inOutBack}) {
        for (double target : {0.0, 1.0}) {
            // Alpha starts at the opposite end, 1 for target 0 and 0 for target 1, so that it has
            // to cross the full range.
            rect->setAlpha(1.0 - target);
            auto p = params(100ms);
            p.easing = e;
            p.alpha = target;
            p.x = 100;  // overshoots freely
            // The round before left x at 100, and without the reset x would have no distance to
            // cover.
            rect->setX(0);
            transitions.to(rect, p);
            bool xLeftRange = false;
            for (int i = 0; i < 100; ++i) {
                step(1ms);
                EXPECT_GE(rect->alpha(), 0.0);
                EXPECT_LE(rect->alpha(), 1.0);
                // Alpha and x share the easing. Seeing x leave 0 to 100 proves that the curve
                // really overshoots, without which the alpha checks would show nothing.
                xLeftRange = xLeftRange || rect->x() < 0 || rect->x() > 100;
            }
            EXPECT_TRUE(xLeftRange) << static_cast<int>(e);
            EXPECT_EQ(rect->alpha(), target);
        }
    }
}

TEST_F(TransitionsTest, RemovedObjectIsNotTouchedAndGetsNoOnComplete) {
    auto group = std::make_shared<GroupObject>();
    group->insert(rect);
    bool completed = false;
    auto p = params(100ms);
    p.x = 100;
    p.onComplete = [&] { completed = true; };
    transitions.to(rect, p);
    step(50ms);
    // The rectangle itself stays in the group and is still held by the fixture, so its x can be
    // read afterwards to show that no update wrote to it.
    group->removeSelf();  // an ancestor's removal counts
    step(10ms);
    EXPECT_DOUBLE_EQ(rect->x(), 50);
    step(100ms);
    EXPECT_DOUBLE_EQ(rect->x(), 50);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(transitions.hasRunning());
}

TEST_F(TransitionsTest, DestroyedObjectEndsWithoutOnComplete) {
    bool completed = false;
    auto p = params(100ms);
    p.x = 100;
    p.onComplete = [&] { completed = true; };
    transitions.to(rect, p);
    // This drops the fixture's pointer. The step of 200ms is longer than the transition, so if the
    // service kept the object alive, the tween would finish and set the flag.
    rect.reset();
    step(200ms);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(transitions.hasRunning());
}

TEST_F(TransitionsTest, OnCompleteChainsAndCancelsSafely) {
    auto other = std::make_shared<RectObject>(5, 5);
    auto slow = params(1000ms);
    slow.y = 100;
    const auto slowId = transitions.to(other, slow);

    std::vector<int> order;
    auto second = params(0ms);
    second.x = 10;
    second.onComplete = [&] { order.push_back(2); };
    auto first = params(100ms);
    first.x = 50;
    first.onComplete = [&] {
        order.push_back(1);
        // This changes the set of running transitions while the service is in the middle of an
        // update, by cancelling one and then adding another.
        transitions.cancel(slowId);
        transitions.to(rect, second);
    };
    transitions.to(rect, first);
    step(100ms);
    // The second transition takes 0ms, yet it must wait for the next update. If it ran in this
    // one, a chain of such callbacks could keep a single update busy without end.
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_DOUBLE_EQ(rect->x(), 50);
    EXPECT_FALSE(transitions.isRunning(slowId));
    transitions.update();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_DOUBLE_EQ(rect->x(), 10);
}

TEST_F(TransitionsTest, OnCompleteCancellingAllOnItsObject) {
    int completed = 0;
    auto p = params(10ms);
    p.x = 10;
    p.onComplete = [&] {
        ++completed;
        transitions.cancelAll(*rect);
    };
    transitions.to(rect, p);
    // Both transitions reach their end in the same update. The first onComplete cancels the other,
    // which must then not report completion, so the count stays at 1.
    transitions.to(rect, p);
    step(10ms);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(transitions.hasRunning());
}

TEST_F(TransitionsTest, ScopeCancelEndsItsTransitions) {
    Scope scope;
    auto p = params(100ms);
    p.x = 100;
    transitions.to(rect, p, &scope);
    step(50ms);
    scope.cancelAll();
    step(50ms);
    EXPECT_DOUBLE_EQ(rect->x(), 50);
    EXPECT_FALSE(transitions.hasRunning());
}

}  // namespace

// ---- Composed steps and channels

TEST_F(TransitionsTest, SequenceRunsEachStepAfterTheOneBefore) {
    std::vector<std::string> log;
    auto right = params(100ms);
    right.x = 100;
    right.onComplete = [&] { log.push_back("right"); };
    auto down = params(100ms);
    down.y = 50;
    // One id stands for the whole sequence. On the clock, the first tween takes 0 to 100ms, the
    // pause 100 to 150ms, the call comes at 150ms and the second tween takes 150 to 250ms.
    const auto id = transitions.run(Step::sequence({Step::tween(rect, right), Step::pause(50ms),
                                                    Step::call([&] { log.push_back("call"); }),
                                                    Step::tween(rect, down)}));
    step(100ms);
    EXPECT_DOUBLE_EQ(rect->x(), 100);
    EXPECT_DOUBLE_EQ(rect->y(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"right"}));
    step(40ms);
    EXPECT_EQ(log.size(), 1U);  // still pausing
    step(10ms);
    EXPECT_EQ(log, (std::vector<std::string>{"right", "call"}));
    EXPECT_TRUE(transitions.isRunning(id));
    // The second tween started in the update that ended the pause, so at 200ms it is halfway and y
    // is 25.
    step(50ms);
    EXPECT_DOUBLE_EQ(rect->y(), 25);
    step(50ms);
    EXPECT_DOUBLE_EQ(rect->y(), 50);
    EXPECT_FALSE(transitions.isRunning(id));
    EXPECT_FALSE(transitions.hasRunning());
}

TEST_F(TransitionsTest, ParallelEndsWithItsLongestPart) {
    auto other = std::make_shared<RectObject>(5, 5);
    auto a = params(100ms);
    a.x = 10;
    auto b = params(300ms);
    b.alpha = 0;
    int ended = 0;
    // The parts take 100, 300 and 200ms, so the call must still be waiting at 250ms and run at
    // 300ms.
    transitions.run(Step::sequence({Step::parallel({Step::tween(rect, a), Step::tween(other, b), Step::pause(200ms)}),
                                    Step::call([&] { ++ended; })}));
    step(100ms);
    EXPECT_DOUBLE_EQ(rect->x(), 10);
    EXPECT_GT(other->alpha(), 0);
    step(150ms);
    EXPECT_EQ(ended, 0);
    step(50ms);
    EXPECT_DOUBLE_EQ(other->alpha(), 0);
    EXPECT_EQ(ended, 1);
    // An empty parallel and an empty sequence end at once.
    transitions.run(Step::sequence({Step::parallel({}), Step::sequence({}), Step::call([&] { ++ended; })}));
    // There is no update between run and this check: steps that take no time are carried out
    // inside run itself.
    EXPECT_EQ(ended, 2);
}

TEST_F(TransitionsTest, CancellingARunStopsEveryPartAndNoLaterStepRuns) {
    int calls = 0;
    auto a = params(100ms);
    a.x = 100;
    // The tween's onComplete and the following step raise the same counter, so a zero at the end
    // rules out both.
    a.onComplete = [&] { ++calls; };
    const auto id = transitions.run(Step::sequence({Step::tween(rect, a), Step::call([&] { ++calls; })}));
    step(50ms);
    transitions.cancel(id);
    step(100ms);
    EXPECT_DOUBLE_EQ(rect->x(), 50);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(transitions.hasRunning());
}

TEST_F(TransitionsTest, AChannelRunsOneChangeAtATime) {
    int firstEnded = 0, secondEnded = 0;
    auto a = params(100ms);
    a.x = 100;
    // The object passed first names the channel. It is separate from the objects that the steps
    // move, although here they are the same.
    transitions.play(*rect, Step::sequence({Step::tween(rect, a), Step::call([&] { ++firstEnded; })}));
    EXPECT_TRUE(transitions.channelIsBusy(*rect));
    step(50ms);
    auto b = params(100ms);
    b.x = 0;
    // Playing on a busy channel drops the run in progress without finishing it, so its final call
    // never comes. The new tween starts from the current x of 50 and reaches 25 halfway.
    transitions.play(*rect, Step::sequence({Step::tween(rect, b), Step::call([&] { ++secondEnded; })}));
    step(50ms);
    EXPECT_DOUBLE_EQ(rect->x(), 25);  // the second change alone drives x, from 50 back to 0
    step(50ms);
    EXPECT_DOUBLE_EQ(rect->x(), 0);
    EXPECT_EQ(firstEnded, 0);
    EXPECT_EQ(secondEnded, 1);
    EXPECT_FALSE(transitions.channelIsBusy(*rect));

    // A call may start the next change on its own channel.
    int chained = 0;
    // The call runs inside the outer play, so the inner play claims the channel before the outer
    // one has returned. The end of the outer run must not mark the channel free, since the newer
    // run now holds it.
    transitions.play(*rect, Step::call([&] {
        transitions.play(*rect, Step::sequence({Step::pause(10ms), Step::call([&] { ++chained; })}));
    }));
    EXPECT_TRUE(transitions.channelIsBusy(*rect));
    step(10ms);
    EXPECT_EQ(chained, 1);
    transitions.play(*rect, Step::pause(100ms));
    transitions.stopChannel(*rect);
    EXPECT_FALSE(transitions.channelIsBusy(*rect));
}

TEST_F(TransitionsTest, ARemovedObjectEndsItsRunAndAScopeCancelsIt) {
    auto group = std::make_shared<GroupObject>();
    auto child = std::make_shared<RectObject>(5, 5);
    group->insert(child);
    int later = 0;
    auto a = params(100ms);
    a.x = 10;
    transitions.run(Step::sequence({Step::tween(child, a), Step::call([&] { ++later; })}));
    step(30ms);
    // Removing the object ends the tween early and takes the rest of the run with it: a later step
    // does not run as if the tween had completed.
    child->removeSelf();
    step(100ms);
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(transitions.hasRunning());

    {
        // Nobody calls cancelAll here. The scope's destruction at the end of the block cancels the
        // run before its 50ms pause is over.
        Scope scope;
        transitions.run(Step::sequence({Step::pause(50ms), Step::call([&] { ++later; })}), &scope);
    }
    step(100ms);
    EXPECT_EQ(later, 0);
}

/*
 * Drives a timer service from a clock that the tests advance by hand, so due times are exact and
 * nothing has to sleep. A timer is created with a delay, a callback, an optional repeat count and
 * an optional scope that can cancel it. Advancing the clock runs nothing by itself: callbacks run
 * inside the update that follows. The tests cover firing order, late updates, and timers or scopes
 * that are changed while a callback is running.
 */
#include "platform/Timers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// The clock is declared before the service because the service is built from it and, as members
// are destroyed in reverse, goes away first.
struct TimersTest : ::testing::Test {
    ManualClock clock;
    TimerService timers{clock};
    std::vector<std::string> log;

    // The callback owns a copy of the text but reaches the log through the fixture, so it must not
    // run after the fixture is gone.
    auto note(std::string s) {
        return [this, s] { log.push_back(s); };
    }
    // The whole advance is followed by a single update, so step(100ms) is one late update and not
    // a hundred small ones.
    void step(Millis by) {
        clock.advance(by);
        timers.update();
    }
};

TEST_F(TimersTest, FiresInDueOrderWithTiesInCreationOrder) {
    timers.performWithDelay(30ms, note("c"));
    timers.performWithDelay(10ms, note("a"));
    timers.performWithDelay(20ms, note("b1"));
    timers.performWithDelay(20ms, note("b2"));
    step(9ms);
    EXPECT_TRUE(log.empty());
    step(100ms);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b1", "b2", "c"}));
}

TEST_F(TimersTest, RepeatCounts) {
    struct Case { int iterations; int expected; };
    // Zero and negative counts both mean no limit, so ten periods of 10ms give ten calls.
    for (Case c : {Case{1, 1}, Case{3, 3}, Case{0, 10}, Case{-1, 10}}) {
        // Unlimited timers stay active, so each case gets its own clock and service.
        ManualClock clk;
        TimerService service(clk);
        int fired = 0;
        const auto id = service.performWithDelay(10ms, [&] { ++fired; }, c.iterations);
        for (int i = 0; i < 10; ++i) {
            clk.advance(10ms);
            service.update();
        }
        EXPECT_EQ(fired, c.expected) << "iterations " << c.iterations;
        EXPECT_EQ(service.isActive(id), c.iterations <= 0) << "iterations " << c.iterations;
    }
}

TEST_F(TimersTest, ClockJumpFiresOncePerPeriodInOrder) {
    timers.performWithDelay(10ms, note("tick"), 0);
    timers.performWithDelay(25ms, note("once"));
    // Ticks fall due at 10, 20, 30 and 40ms and the single timer at 25ms, which places it between
    // the second and third tick.
    step(45ms);
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "tick", "once", "tick", "tick"}));
}

TEST_F(TimersTest, CatchUpIsBounded) {
    int fired = 0;
    timers.performWithDelay(1ms, [&] { ++fired; }, 0);
    // The jump owes 100000 calls. The periods beyond the cap are dropped, not kept for later, so
    // the next 1ms adds exactly one call.
    step(Millis{100000});
    EXPECT_EQ(fired, TimerService::maxCatchUp);
    ASSERT_TRUE(timers.nextDue());
    EXPECT_GT(*timers.nextDue(), clock.now());
    step(1ms);
    EXPECT_EQ(fired, TimerService::maxCatchUp + 1);
}

TEST_F(TimersTest, CancelBeforeDue) {
    const auto id = timers.performWithDelay(10ms, note("x"));
    EXPECT_TRUE(timers.isActive(id));
    timers.cancel(id);
    EXPECT_FALSE(timers.isActive(id));
    step(20ms);
    EXPECT_TRUE(log.empty());
    timers.cancel(id);  // twice is harmless
    timers.cancel(9999);
}

TEST_F(TimersTest, RepeatingTimerCancelsItselfInsideItsCallback) {
    // The id exists only after performWithDelay returns, so the callback captures the variable by
    // reference and reads it when it fires.
    TimerId id = 0;
    int fired = 0;
    id = timers.performWithDelay(10ms, [&] {
        if (++fired == 2) timers.cancel(id);
    }, 0);
    for (int i = 0; i < 5; ++i) step(10ms);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(timers.isActive(id));
}

TEST_F(TimersTest, CallbackCancelsAnotherTimerDueInTheSameUpdate) {
    TimerId second = 0;
    // Ties run in creation order, so this callback runs first and must stop a timer that is
    // already due in the same update.
    timers.performWithDelay(10ms, [&] {
        log.push_back("first");
        timers.cancel(second);
    });
    second = timers.performWithDelay(10ms, note("second"));
    step(10ms);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST_F(TimersTest, TimerMadeInsideACallbackRunsInALaterUpdate) {
    for (Millis delay : {0ms, 1ms}) {
        log.clear();
        timers.performWithDelay(10ms, [this, delay] {
            log.push_back("handler");
            timers.performWithDelay(delay, note("after"));
            // Logged after the inner timer is made, which shows that even a 0ms delay does not run
            // the callback on the spot.
            log.push_back("handler returns");
        });
        step(50ms);  // far past the inner timer's due time
        EXPECT_EQ(log, (std::vector<std::string>{"handler", "handler returns"}));
        step(1ms);
        EXPECT_EQ(log.back(), "after");
    }
}

// The clock stands still here, so a timer rescheduled for the same instant must wait for the next
// update or the first one would never end.
TEST_F(TimersTest, ZeroDelayRepeatingTimerRunsOncePerUpdate) {
    int fired = 0;
    timers.performWithDelay(0ms, [&] { ++fired; }, 0);
    timers.update();
    timers.update();
    EXPECT_EQ(fired, 2);
}

TEST_F(TimersTest, ScopeCancelCancelsItsTimers) {
    Scope scope;
    const auto id = timers.performWithDelay(10ms, note("scoped"), 0, &scope);
    timers.performWithDelay(10ms, note("free"));
    scope.cancelAll();
    EXPECT_FALSE(timers.isActive(id));
    step(10ms);
    EXPECT_EQ(log, (std::vector<std::string>{"free"}));
}

// A long-lived owner that starts many short timers keeps only the ones still running, and
// cancelling it still cancels those.
TEST_F(TimersTest, ScopeDropsTheEntriesOfTimersThatHaveFired) {
    Scope scope;
    for (int i = 0; i < 1000; ++i) {
        timers.performWithDelay(1ms, note("short"), 1, &scope);
        step(1ms);
    }
    EXPECT_EQ(log.size(), 1000u);
    // The scope may keep some finished entries for a while, but their number must not grow with
    // the number of timers started.
    EXPECT_LT(scope.size(), 70u);
    timers.performWithDelay(50ms, note("long"), 1, &scope);
    scope.cancelAll();
    step(100ms);
    EXPECT_EQ(log.size(), 1000u);
    EXPECT_EQ(scope.size(), 0u);
}

TEST_F(TimersTest, ScopeDestroyedFromInsideItsTimer) {
    auto scope = std::make_unique<Scope>();
    // The callback destroys the scope that its own timer belongs to. That must cancel both timers:
    // the one running is not scheduled again, and the other does not run although it is due.
    timers.performWithDelay(10ms, [&] { scope.reset(); }, 0, scope.get());
    timers.performWithDelay(10ms, note("other"), 1, scope.get());
    step(10ms);
    EXPECT_EQ(scope, nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(timers.nextDue());
}

TEST(TimersLifetime, ScopeOutlivingTheServiceIsSafe) {
    Scope scope;
    {
        // The inner block ends the service first, so cancelAll meets an entry whose service no
        // longer exists.
        ManualClock clock;
        TimerService timers(clock);
        timers.performWithDelay(10ms, [] {}, 1, &scope);
    }
    scope.cancelAll();
}

TEST_F(TimersTest, NextDueIsTheEarliest) {
    EXPECT_FALSE(timers.nextDue());
    timers.performWithDelay(50ms, [] {});
    timers.performWithDelay(20ms, [] {});
    // The clock has not moved from zero, so the due time equals the shorter delay.
    EXPECT_EQ(timers.nextDue(), 20ms);
}

}  // namespace

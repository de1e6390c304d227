/*
 * Runs an event loop on a manual clock to check the order of work inside one frame, the removal of
 * pollers while a frame runs, and the frame rate constants. No test advances the clock, so work
 * given a delay of 0 ms must be due in the first frame.
 */
#include "platform/EventLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Display.h"

using namespace platform;

namespace {

TEST(EventLoop, FrameRunsPollersThenTimersThenTransitions) {
    ManualClock clock;
    TimerService timers(clock);
    TransitionService transitions(clock);
    EventLoop loop(clock, timers, transitions);
    std::vector<std::string> log;

    // The three kinds of work are registered in the reverse of the expected order, so registration
    // order can't produce the expected log.
    auto rect = std::make_shared<RectObject>(1, 1);
    TransitionParams p;
    p.time = 0ms;
    p.onComplete = [&] { log.push_back("transition"); };
    transitions.to(rect, p);
    timers.performWithDelay(0ms, [&] { log.push_back("timer"); });
    loop.addPoller([&] { log.push_back("poller"); });

    loop.runFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"poller", "timer", "transition"}));
}

TEST(EventLoop, PollerRemovedInsideAFrame) {
    ManualClock clock;
    TimerService timers(clock);
    TransitionService transitions(clock);
    EventLoop loop(clock, timers, transitions);
    int first = 0, second = 0;
    // Both ids are captured by reference and set after the lambda is built; the frame reads them
    // later.
    PollerId secondId = 0;
    PollerId firstId = 0;
    firstId = loop.addPoller([&] {
        ++first;
        loop.removePoller(firstId);
        loop.removePoller(secondId);
    });
    secondId = loop.addPoller([&] { ++second; });
    loop.runFrame();
    loop.runFrame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(EventLoop, ThirtyFramesAreAboutOneSecond) {
    EXPECT_EQ(EventLoop::framesPerSecond, 30);
    // 1000 / 30 is 33.3, cut to whole milliseconds.
    EXPECT_EQ(EventLoop::frameInterval(), 33ms);
}

}  // namespace

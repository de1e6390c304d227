#pragma once
// A finger on the stage driven on a manual clock: time moves in frames, and the timers run
// at every frame, as the event loop does.
#include <algorithm>

#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Stage.h"
#include "platform/Timers.h"

namespace wdtest {

struct ScriptedFinger {
    platform::ManualClock& clock;
    platform::TimerService& timers;
    platform::Stage& stage;
    platform::TouchId id = 0;
    double x = 0, y = 0;

    // Moves the clock on frame by frame, running the timers at each frame.
    void wait(platform::Millis by) {
        const platform::Millis step = platform::EventLoop::frameInterval();
        while (by > platform::Millis{0}) {
            const platform::Millis now = std::min(step, by);
            clock.advance(now);
            timers.update();
            by -= now;
        }
    }
    bool down(double atX, double atY) {
        x = atX;
        y = atY;
        return stage.touch(platform::TouchPhase::Began, x, y, id);
    }
    // Moves in `steps` equal moves spread over `over` (no time passing when it is 0).
    void moveTo(double toX, double toY, int steps = 1, platform::Millis over = platform::Millis{0}) {
        const double x0 = x, y0 = y;
        for (int i = 1; i <= steps; ++i) {
            wait(over / steps);
            x = x0 + (toX - x0) * i / steps;
            y = y0 + (toY - y0) * i / steps;
            stage.touch(platform::TouchPhase::Moved, x, y, id);
        }
    }
    void up() { stage.touch(platform::TouchPhase::Ended, x, y, id); }
    void drag(double fromX, double fromY, double toX, double toY, int steps = 4,
              platform::Millis over = platform::Millis{0}) {
        down(fromX, fromY);
        moveTo(toX, toY, steps, over);
        up();
    }
    void tap(double atX, double atY, platform::Millis hold = platform::Millis{50}) {
        down(atX, atY);
        wait(hold);
        up();
    }
};

}  // namespace wdtest

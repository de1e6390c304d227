#pragma once
// A player's finger on a whole application under test: taps and drags at content points
// through the stage's real hit testing, on the application's manual clock.
#include "app/Application.h"

namespace wdtest {

inline platform::Point centreOf(const platform::DisplayObject& o) {
    const auto b = o.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// Down, `hold` of frames, up. A hold past the table's press delay makes "press" then "release".
inline void tapAt(wd::Application& app, platform::Point p, platform::Millis hold = platform::Millis{50}) {
    app.stage().touch(platform::TouchPhase::Began, p.x, p.y);
    app.advance(hold);
    app.stage().touch(platform::TouchPhase::Ended, p.x, p.y);
}

inline void tapOn(wd::Application& app, const platform::DisplayObject& o, platform::Millis hold = platform::Millis{50}) {
    tapAt(app, centreOf(o), hold);
}

// A straight drag in `steps` moves, one frame apart.
inline void dragFromTo(wd::Application& app, platform::Point from, platform::Point to, int steps = 8) {
    app.stage().touch(platform::TouchPhase::Began, from.x, from.y);
    for (int i = 1; i <= steps; ++i) {
        app.advance(platform::Millis{16});
        app.stage().touch(platform::TouchPhase::Moved, from.x + (to.x - from.x) * i / steps,
                          from.y + (to.y - from.y) * i / steps);
    }
    app.stage().touch(platform::TouchPhase::Ended, to.x, to.y);
}

}  // namespace wdtest

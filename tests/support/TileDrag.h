#pragma once
// A finger dragging a tile on the application's stage, as a player's hand does: six moves
// over 240 ms, then the release with the tile's drop point (held above the finger) at the
// place asked for, and 600 ms for the tile to settle.
#include <chrono>

#include "app/Application.h"
#include "core/Defaults.h"

namespace wdtest {

inline void dragTileTo(wd::Application& app, platform::Point from, platform::Point dropAt) {
    using namespace std::chrono_literals;
    const double offset = app.defaults().tileOffsetAboveFingerWhenMoving;
    app.stage().touch(platform::TouchPhase::Began, from.x, from.y);
    for (int i = 1; i <= 6; ++i) {
        app.advance(40ms);
        app.stage().touch(platform::TouchPhase::Moved, from.x + (dropAt.x - from.x) * i / 6,
                          from.y + (dropAt.y + offset - from.y) * i / 6);
    }
    app.stage().touch(platform::TouchPhase::Ended, dropAt.x, dropAt.y + offset);
    app.advance(600ms);
}

}  // namespace wdtest

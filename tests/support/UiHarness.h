#pragma once
// The toolkit's services on their own, for the widget tests: a manual clock, the device and
// its display configuration, the stage, the display factory, the renderer, the resource
// files, the settings table, the palette, the image size table and the UIServices that the
// widgets take. Time moves in frames (timers, then transitions); a finger touches the stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Colors.h"
#include "core/Defaults.h"
#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/Display.h"
#include "platform/DisplayConfig.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/Renderer.h"
#include "platform/Settings.h"
#include "platform/Stage.h"
#include "platform/Timers.h"
#include "platform/Transitions.h"
#include "support/TestApplication.h"
#include "ui/ComposerGUIHelperMethods.h"
#include "ui/UIServices.h"

namespace wdtest {

// Where the widget pictures go: $WD_UI_SHOTS, else the test's temporary directory.
inline std::filesystem::path uiShotDir() {
    const char* dir = std::getenv("WD_UI_SHOTS");
    std::filesystem::path folder =
        dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(::testing::TempDir()) / "wd-ui-shots";
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::filesystem::path uiResourceDir() {
    if (const char* dir = std::getenv("WD_RESOURCE_DIR"); dir && *dir) return dir;
    return std::filesystem::path(WD_SOURCE_DIR) / "resources";
}

inline platform::Settings deviceSettings(int pixelWidth, int pixelHeight, const char* model) {
    platform::Settings s;
    s.set("pixelWidth", std::to_string(pixelWidth));
    s.set("pixelHeight", std::to_string(pixelHeight));
    s.set("model", model);
    s.set("locale", "en_GB");
    return s;
}

struct UiHarness {
    platform::ManualClock clock;
    platform::Settings settings;
    platform::DeviceInfo device;
    platform::DisplayConfig config;
    std::filesystem::path documents = freshDirectory("ui");
    platform::Files files;
    platform::TimerService timers{clock};
    platform::TransitionService transitions{clock};
    platform::Stage stage;
    platform::Display display;
    platform::Renderer renderer;
    wd::Defaults defaults;
    wd::Colors colors;
    wd::ComposerGUIHelperMethods composer;
    wd::UIServices ui;

    explicit UiHarness(int pixelWidth = 800, int pixelHeight = 1200, const char* model = "Desktop")
        : settings(deviceSettings(pixelWidth, pixelHeight, model)),
          device(platform::DeviceInfo::fromSettings(settings)),
          config(device.display),
          files(uiResourceDir(), documents),
          stage(config, clock),
          display(config, device, files.resourceDirectory()),
          renderer(stage, config, files.resourceDirectory()),
          defaults(device, settings, "en_GB"),
          composer(files, defaults, stage.width(), stage.height()),
          ui{display, stage, timers, transitions, defaults, colors, composer} {
        colors.setColorsToDefault();
        stage.setBackgroundColor(colors.appBackgroundColor);
    }
    ~UiHarness() {
        std::error_code ec;
        std::filesystem::remove_all(documents, ec);
    }

    // Moves the clock on frame by frame, running the timers and then the transitions.
    void wait(platform::Millis by) {
        const platform::Millis step = platform::EventLoop::frameInterval();
        while (by > platform::Millis{0}) {
            const platform::Millis now = std::min(step, by);
            clock.advance(now);
            timers.update();
            transitions.update();
            by -= now;
        }
    }

    bool down(double x, double y) { return stage.touch(platform::TouchPhase::Began, x, y); }
    bool move(double x, double y) { return stage.touch(platform::TouchPhase::Moved, x, y); }
    bool up(double x, double y) { return stage.touch(platform::TouchPhase::Ended, x, y); }
    // A short touch at a content point.
    void tap(double x, double y, platform::Millis hold = platform::Millis{50}) {
        down(x, y);
        wait(hold);
        up(x, y);
    }
    // A short touch on the middle of an object.
    void tapOn(const platform::DisplayObject& object, platform::Millis hold = platform::Millis{50}) {
        const platform::Point c = centreOf(object);
        tap(c.x, c.y, hold);
    }
    // The middle of an object's content bounds.
    [[nodiscard]] static platform::Point centreOf(const platform::DisplayObject& object) {
        const platform::Bounds b = object.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
};

}  // namespace wdtest

#pragma once
// A private application with the toolkit's services for the input controls (slider, check
// box): the widget services, a floor under everything that counts the touches reaching it,
// time in frames on the manual clock, and the stage as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Renderer.h"
#include "platform/Stage.h"
#include "support/TestApplication.h"
#include "ui/ComposerGUIHelperMethods.h"
#include "ui/UIServices.h"

namespace wdtest {

struct ControlsFixture {
    TestApplication app;
    wd::ComposerGUIHelperMethods composer{app->files(), app->defaults(), app->stage().width(),
                                          app->stage().height()};
    wd::UIServices ui{app->display(), app->stage(), app->timers(), app->transitions(), app->defaults(),
                      app->colors(),  composer};
    std::shared_ptr<platform::RectObject> floor;
    int touchesBeneath = 0;

    ControlsFixture() {
        floor = app->display().newRect(&stage(), stage().width() / 2, stage().height() / 2, stage().width(),
                                       stage().height());
        floor->setFillColor(app->colors().appBackgroundColor);
        floor->addTouchListener([this](const platform::TouchEvent&) { return ++touchesBeneath, true; });
    }

    [[nodiscard]] platform::Stage& stage() { return app->stage(); }
    // Moves the clock on frame by frame, running timers and transitions.
    void wait(int ms) { app->advance(platform::Millis{ms}); }
    bool touch(platform::TouchPhase phase, double x, double y) { return stage().touch(phase, x, y); }

    // The whole stage as a PNG in $WD_SHOTS_DIR (else the test temp directory); its path.
    std::filesystem::path shoot(const std::string& name) {
        const char* dir = std::getenv("WD_SHOTS_DIR");
        const std::filesystem::path folder =
            dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(::testing::TempDir()) / "wd-shots";
        std::filesystem::create_directories(folder);
        const auto file = folder / (name + ".png");
        EXPECT_TRUE(app->renderer().writeStagePng(file)) << file;
        return file;
    }
};

}  // namespace wdtest

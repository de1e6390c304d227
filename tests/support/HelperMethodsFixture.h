/*
 * Puts a real HelperMethods on services that a test can steer, and turns its scene changes into
 * lines of text to compare. Time stands still until advance moves the clock and runs the timers;
 * the navigator reads the same clock, so a recorded line tells when a call came in the test's own
 * time. A test acts through helpers, calls advance, then looks at the navigator's calls and
 * lastParams. The services are members in the order they depend on one another, with the helpers
 * built last and dropped first.
 */
#pragma once
// A HelperMethods with everything it needs: a manual clock and its timers, a scene
// navigator that records its calls, the default settings table and palette, and
// resource and documents directories (the documents one fresh per fixture).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/SceneNavigator.h"
#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/Display.h"
#include "platform/DisplayConfig.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Timers.h"

namespace wdtest {

// Records each call as text with the clock time in milliseconds: "150 goto gameScene slideLeft 500".
class RecordingNavigator final : public wd::SceneNavigator {
public:
    explicit RecordingNavigator(const platform::Clock& clock) : clock_(clock) {}
    void loadScene(const std::string& name, const wd::SceneParams& params) override {
        note("load " + name);
        lastParams = params;
    }
    // The one call that changes current_, at once and without waiting for the effect's time; load,
    // overlay and remove leave currentSceneName() as it was.
    void gotoScene(const std::string& name, const std::string& effect, platform::Millis time,
                   const wd::SceneParams& params) override {
        note("goto " + name + " " + effect + " " + std::to_string(time.count()));
        current_ = name;
        lastParams = params;
    }
    // The parameters are dropped here, so lastParams keeps those of the latest load or goto.
    void showOverlay(const std::string& name, const std::string& effect, platform::Millis time,
                     const wd::SceneParams&) override {
        note("overlay " + name + " " + effect + " " + std::to_string(time.count()));
    }
    void removeScene(const std::string& name, bool recycle) override {
        note("remove " + name + (recycle ? " recycle" : ""));
    }
    [[nodiscard]] std::string currentSceneName() const override { return current_; }

    std::vector<std::string> calls;
    wd::SceneParams lastParams;

private:
    void note(const std::string& what) { calls.push_back(std::to_string(clock_.now().count()) + " " + what); }
    const platform::Clock& clock_;
    std::string current_;
};

inline std::filesystem::path resourceDirectory() {
    if (const char* dir = std::getenv("WD_RESOURCE_DIR")) return dir;
    return std::filesystem::path(WD_SOURCE_DIR) / "resources";
}

struct HelperMethodsFixture : ::testing::Test {
    // The process id keeps test programs running side by side apart; fixtures within one process
    // share the name and rely on the destructor's removal between them.
    std::filesystem::path documents =
        std::filesystem::path(::testing::TempDir()) / ("helpers-" + std::to_string(::getpid()));
    platform::ManualClock clock;
    platform::TimerService timers{clock};
    RecordingNavigator navigator{clock};
    // The fixed seed gives the same random sequence on every run.
    platform::Random random{7};
    platform::Settings settings;
    platform::DeviceInfo device = platform::DeviceInfo::fromSettings(settings);
    wd::Defaults defaults{device, settings, "en_GB"};
    wd::Colors colors = [] {
        wd::Colors c;
        c.setColorsToDefault();
        return c;
    }();
    platform::Files files{resourceDirectory(), documents};
    platform::Display display{1.0, resourceDirectory(), resourceDirectory() / "fonts.conf"};
    std::string locale = "en_GB";
    // Must stay below the members that make() reads, since members are initialised in the order
    // they are declared.
    std::unique_ptr<wd::HelperMethods> helpers = make();

    std::unique_ptr<wd::HelperMethods> make() {
        return std::make_unique<wd::HelperMethods>(wd::HelperMethods::Services{
            .defaults = defaults,
            .colors = colors,
            .clock = clock,
            .timers = timers,
            .navigator = navigator,
            .random = random,
            .files = files,
            .displayConfig = device.display,
            .display = display,
            .deviceLocale = locale,
        });
    }
    // Moves the clock on in steps of 10 ms, firing due timers at each.
    void advance(platform::Millis by) {
        // Whole steps only, so the time is rounded up: 25 ms moves the clock by 30, and zero does
        // nothing.
        for (platform::Millis done{0}; done < by; done += platform::Millis{10}) {
            clock.advance(platform::Millis{10});
            timers.update();
        }
    }
    ~HelperMethodsFixture() override {
        helpers.reset();
        // With an error_code a failed removal is not thrown, which in a destructor would end the
        // program.
        std::error_code ec;
        std::filesystem::remove_all(documents, ec);
    }
};

}  // namespace wdtest

// The activity indicator: while on it swallows every touch and tap, stays on top of what is
// added later and turns its spinner; off again, the screen beneath takes touches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ActivityIndicator.h"
#include "platform/Stage.h"
#include "platform/Timers.h"

using namespace platform;
using Lines = std::vector<std::string>;

namespace {

// A stage with one button in the middle that logs its touches and taps, so an empty log means
// nothing got through to the screen beneath. The stage, the timers and the test share one manual
// clock, and time moves only when a test moves it.
class Indicator : public ::testing::Test {
protected:
    ManualClock clock;
    Stage stage{800, 1200, clock};
    TimerService timers{clock};
    ActivityIndicator indicator{stage, timers};
    Lines log;

    Indicator() {
        auto button = std::make_shared<RectObject>(200, 100);
        button->setPosition(400, 600);
        button->addTouchListener([this](const TouchEvent& e) {
            log.push_back(std::string("touch ") + touchPhaseName(e.phase));
            return true;
        });
        button->addTapListener([this](const TapEvent&) {
            log.push_back("tap");
            return true;
        });
        stage.insert(button);
    }
    // Only the clock moves between the two touches; the timers are not run, so the spinner does
    // not turn during a tap.
    void tap(double x, double y) {
        stage.touch(TouchPhase::Began, x, y);
        clock.advance(Millis{50});
        stage.touch(TouchPhase::Ended, x, y);
    }
    // Goes in steps of 10 ms so that repeating timers fire one by one. A length that is not a
    // multiple of 10 is rounded up: 25 ms runs as 30.
    void run(Millis by) {
        for (Millis done{0}; done < by; done += Millis{10}) {
            clock.advance(Millis{10});
            timers.update();
        }
    }
    // Hands over the log and empties it, so each check sees only what came since the last one.
    Lines take() { return std::exchange(log, {}); }
};

}  // namespace

TEST_F(Indicator, OffItLeavesTouchesAlone) {
    EXPECT_FALSE(indicator.isActive());
    EXPECT_EQ(indicator.view(), nullptr);
    tap(400, 600);
    EXPECT_EQ(take(), (Lines{"touch began", "touch ended", "tap"}));
}

TEST_F(Indicator, OnItSwallowsTouchesAndTapsEverywhere) {
    indicator.setActive(true);
    ASSERT_NE(indicator.view(), nullptr);
    EXPECT_TRUE(indicator.view()->isVisible());
    // The button's place and two opposite corners, to show that the whole stage is covered.
    for (auto [x, y] : {std::pair{400.0, 600.0}, std::pair{1.0, 1.0}, std::pair{799.0, 1199.0}}) {
        EXPECT_TRUE(stage.touch(TouchPhase::Began, x, y));
        clock.advance(Millis{50});
        stage.touch(TouchPhase::Ended, x, y);
    }
    EXPECT_TRUE(log.empty());

    indicator.setActive(false);
    tap(400, 600);
    EXPECT_EQ(take(), (Lines{"touch began", "touch ended", "tap"}));
}

TEST_F(Indicator, ItStaysOnTopOfWhatIsAddedWhileItIsOn) {
    indicator.setActive(true);
    // As large as the stage and inserted after the indicator, so it would take the touches if it
    // stayed in front.
    auto later = std::make_shared<RectObject>(800, 1200);
    later->setAnchor(0, 0);
    later->addTouchListener([this](const TouchEvent&) {
        log.push_back("later");
        return true;
    });
    stage.insert(later);
    // One spinner step gives the indicator the chance to move back to the front, which makes it
    // the last child.
    run(ActivityIndicator::kStep);
    EXPECT_EQ(stage.child(stage.numChildren() - 1).get(), indicator.view());
    tap(400, 600);
    EXPECT_TRUE(log.empty());
}

TEST_F(Indicator, TheSpinnerTurnsOnlyWhileOn) {
    indicator.setActive(true);
    indicator.setActive(true);  // a second turn-on changes nothing
    const Bounds b = indicator.spinner().contentBounds();
    EXPECT_NEAR((b.xMin + b.xMax) / 2, 400, 1);
    EXPECT_NEAR((b.yMin + b.yMax) / 2, 600, 1);
    run(ActivityIndicator::kStep * 3);
    // Three steps turn it by three spokes. A second timer started by the repeated turn-on would
    // give a larger angle.
    EXPECT_NEAR(indicator.spinner().rotation(), 3 * 360.0 / ActivityIndicator::kSpokes, 1e-9);
    indicator.setActive(false);
    const double stopped = indicator.spinner().rotation();
    run(Millis{1000});
    EXPECT_EQ(indicator.spinner().rotation(), stopped);
    // No timer may be left once it is off; a still spinner alone would not prove that.
    EXPECT_FALSE(timers.nextDue().has_value());
}

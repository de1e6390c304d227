// The ready-made view animations: the bounce steps, the shrink to nothing and the delayed fade.
#include <gtest/gtest.h>

#include <memory>

#include "game/Animations.h"
#include "support/UiHarness.h"

namespace wd {
namespace {

using platform::Millis;

// Checks how the ready-made animations change a view's scale and alpha over time. The scene builds
// them on the harness's transitions and defaults and puts one rectangle on the stage as the view.
// A test starts an animation, lets time pass with wait and reads the view in between.
struct AnimationScene : wdtest::UiHarness {
    Animations animations{transitions, defaults};
    std::shared_ptr<platform::RectObject> view = display.newRect(&stage, 400, 600, 100, 100);
};

TEST(Animations, BouncyViewStartsSmallThenStepsThroughTheScalesAndSettlesAtOne) {
    AnimationScene s;
    s.animations.bouncyViewAnimationForViewAfterDelay(s.view, Millis{200});
    EXPECT_DOUBLE_EQ(s.view->xScale(), 0.3);
    EXPECT_DOUBLE_EQ(s.view->yScale(), 0.3);
    s.wait(Millis{190});
    EXPECT_DOUBLE_EQ(s.view->xScale(), 0.3);
    // Uses up the last of the 200 ms delay, so the loop below starts exactly on the first step.
    s.wait(Millis{10});
    // Each step of 100 ms ends on its scale, and the next starts from there.
    for (double scale : Animations::bounceScales) {
        s.wait(Millis{50});
        // Halfway through, the scale must still be on its way, which rules out a jump to the
        // target.
        EXPECT_NE(s.view->xScale(), scale);
        s.wait(Millis{50});
        EXPECT_NEAR(s.view->xScale(), scale, 1e-9);
        EXPECT_NEAR(s.view->yScale(), scale, 1e-9);
    }
    s.wait(Millis{500});
    EXPECT_DOUBLE_EQ(s.view->xScale(), 1);
    EXPECT_DOUBLE_EQ(s.view->yScale(), 1);
    EXPECT_FALSE(s.transitions.hasRunning());
}

TEST(Animations, BounceOnARemovedViewStopsQuietly) {
    AnimationScene s;
    s.animations.bouncyViewAnimationForViewAfterDelay(s.view, Millis{0});
    // With no delay, this is halfway through the second 100 ms step, so the view goes while a
    // transition is running.
    s.wait(Millis{150});
    s.view->removeSelf();
    s.wait(Millis{1000});
    EXPECT_FALSE(s.transitions.hasRunning());
}

TEST(Animations, SuckedIntoSingularityShrinksToNothingInTheAlertTime) {
    AnimationScene s;
    s.animations.suckedViewIntoSingularity(s.view);
    s.wait(s.defaults.alertViewAnimationTime - Millis{30});
    EXPECT_GT(s.view->xScale(), 0);
    s.wait(Millis{30});
    EXPECT_DOUBLE_EQ(s.view->xScale(), 0);
    EXPECT_DOUBLE_EQ(s.view->yScale(), 0);
}

TEST(Animations, FadeWaitsForTheDelayThenTakesHalfASecond) {
    AnimationScene s;
    s.animations.fadeObjectToAlphaAfterDelay(s.view, 0.25, Millis{400});
    s.wait(Millis{400});
    EXPECT_DOUBLE_EQ(s.view->alpha(), 1);
    s.wait(Millis{250});
    // Half of the 500 ms fade from 1 to 0.25 gives 0.625.
    EXPECT_NEAR(s.view->alpha(), 0.625, 0.05);
    s.wait(Millis{250});
    EXPECT_DOUBLE_EQ(s.view->alpha(), 0.25);
}

}  // namespace
}  // namespace wd

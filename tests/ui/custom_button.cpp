// The app's image button: size, release guard, press tint, enabling and fades, driven by
// touches on the stage with a manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/UiHarness.h"
#include "ui/CustomButton.h"

namespace wd {
namespace {

using platform::Millis;
using wdtest::UiHarness;

// Sets up a button over a floor that fills the stage and counts presses, releases and the touches
// that get through to the floor. Touches enter at the harness, the button decides whether to run
// its handlers, and the floor's count shows whether it kept the touch to itself. Time stands still
// between calls to wait, so the release guard and the fades can be checked to the millisecond. The
// tests build a new scene for each case, because a guard or fade still running would leak into the
// next one.
struct ButtonScene {
    // Stands first because the constructor builds the button and the floor with it, and because
    // members are destroyed in reverse order, so it outlives both.
    UiHarness h;
    int presses = 0, releases = 0, beneath = 0;
    std::shared_ptr<CustomButton> button;
    std::shared_ptr<platform::RectObject> floor;

    // The default place is the very point that release() touches. Options passed by a test have to
    // keep x at 400 and y at 600, or release() may miss the button.
    explicit ButtonScene(const std::string& image = "Assets/Buttons/shuffleButton.png",
                         const CustomButtonOptions& options = {.x = 400.0, .y = 600.0}) {
        // Goes on the stage before the button and so lies beneath it.
        floor = h.display.newRect(&h.stage, 400, 600, 800, 1200);
        // The listeners capture this scene's address, so a scene must not be copied or moved once
        // it is built.
        floor->addTouchListener([this](const platform::TouchEvent&) { return ++beneath, true; });
        button = CustomButton::initButtonWithOptions(
            h.ui, [this](const platform::ButtonEvent&) { ++presses; },
            [this](const platform::ButtonEvent& e) {
                ++releases;
                // Each release, by touch or by a direct call, must carry this button and the ended
                // phase, so the check also covers executeRelease().
                EXPECT_EQ(CustomButton::from(e), button.get());
                EXPECT_EQ(e.phase, platform::TouchPhase::Ended);
            },
            image, options);
        h.stage.insert(button);
    }
    // One full touch at the button's centre: one press, and one release unless the guard or the
    // enabled state stops it.
    void release() {
        h.down(400, 600);
        h.up(400, 600);
    }
};

TEST(CustomButton, TakesItsSizeFromTheImageSizeTableUnlessTheOptionsGiveIt) {
    ButtonScene s;
    EXPECT_DOUBLE_EQ(s.button->width(), 85);
    EXPECT_DOUBLE_EQ(s.button->height(), 85);
    EXPECT_DOUBLE_EQ(s.button->x(), 400);
    // A new button takes touches, has its release guard on and remembers no colour. The missing
    // colour matters for the press tint.
    EXPECT_TRUE(s.button->touchEnabled());
    EXPECT_TRUE(s.button->delayNextPress());
    EXPECT_FALSE(s.button->fillColor());

    // Width and height from the options win over the table.
    ButtonScene wide("Assets/Buttons/nextGameButton.png", {.x = 400.0, .y = 600.0, .width = 200.0, .height = 30.0});
    EXPECT_DOUBLE_EQ(wide.button->width(), 200);
    EXPECT_DOUBLE_EQ(wide.button->height(), 30);

    // An image without an entry gets no size (and is reported) rather than failing.
    ButtonScene unknown("Assets/Buttons/noSuchButton.png");
    EXPECT_DOUBLE_EQ(unknown.button->width(), 0);
}

// The guard starts with a release that runs, and a swallowed one does not extend it. With releases
// at 0, 100 and 350 the last runs, though it comes only 250 ms after the swallowed one. In the
// longest case those at 0, 350 and 700 run.
TEST(CustomButton, ReleaseGuardRunsTheActionOnceWithin300ms) {
    struct Case {
        std::vector<int> releasesAt;  // ms after the first
        bool delayNextPress;
        int wantRuns;
    };
    const Case cases[] = {
        {{0, 100}, true, 1},
        {{0, 100, 350}, true, 2},
        {{0, 290}, true, 1},
        {{0, 350}, true, 2},
        {{0, 100, 200, 350, 400, 700}, true, 3},
        {{0, 100}, false, 2},
        {{0, 1, 2}, false, 3},
    };
    for (const auto& c : cases) {
        ButtonScene s;
        s.button->setShouldDelayNextPress(c.delayNextPress);
        int now = 0;
        for (int at : c.releasesAt) {
            // The times count from the first release while wait takes a step, hence the
            // difference. For 0, 100, 350 the steps are 0, 100 and 250.
            s.h.wait(Millis{at - now});
            now = at;
            s.release();
        }
        // The subtraction gives the index of the case. It works because c is a reference into the
        // array; a copy would make it meaningless.
        EXPECT_EQ(s.releases, c.wantRuns) << "case " << (&c - cases);
        EXPECT_EQ(s.presses, static_cast<int>(c.releasesAt.size()));  // presses are never guarded
        // A swallowed release is still consumed and does not fall through to the floor.
        EXPECT_EQ(s.beneath, 0);
    }
}

TEST(CustomButton, ExecuteCallsTheHandlersDirectlyWithoutTheGuard) {
    ButtonScene s;
    s.release();
    EXPECT_TRUE(s.button->isGuarded());
    // The guard is active here, and the handler runs nonetheless. Code that calls this directly
    // has to prevent double runs itself.
    s.button->executeRelease();
    s.button->executePress();
    EXPECT_EQ(s.releases, 2);
    EXPECT_EQ(s.presses, 2);
    s.h.wait(Millis{340});
    EXPECT_FALSE(s.button->isGuarded());
}

TEST(CustomButton, OptionsReplaceTheHandlers) {
    // Declared before the scene, so it outlives the button whose handler holds a reference to it.
    int fromOptions = 0;
    ButtonScene s("Assets/Buttons/shuffleButton.png",
                  {.x = 400.0, .y = 600.0, .onRelease = [&](const platform::ButtonEvent&) { ++fromOptions; }});
    s.release();
    // The handler from the options runs instead of the one passed as an argument, not in addition
    // to it.
    EXPECT_EQ(fromOptions, 1);
    EXPECT_EQ(s.releases, 0);
}

TEST(CustomButton, PressTintDarkensTheRememberedColour) {
    struct Case {
        std::optional<platform::Color> tint;
        platform::Color pressed, released;
    };
    // With a colour set, a press takes 0.2 off red, green and blue and leaves alpha alone: 0.5,
    // 0.6, 0.9 become 0.3, 0.4, 0.7. Without one, the button uses a fixed grey of 0.7 and goes
    // back to white.
    const Case cases[] = {
        {std::nullopt, {0.7, 0.7, 0.7, 1}, {1, 1, 1, 1}},
        {platform::Color{0.5, 0.6, 0.9, 0.8}, {0.3, 0.4, 0.7, 0.8}, {0.5, 0.6, 0.9, 0.8}},
        {platform::Color{0.1, 1, 0.2, 1}, {0, 0.8, 0, 1}, {0.1, 1, 0.2, 1}},  // never below 0
    };
    // Needed since 0.9 - 0.2 is not exactly 0.7 in binary, so comparing with == could fail.
    auto near = [](platform::Color a, platform::Color b) {
        return std::abs(a.r - b.r) < 1e-9 && std::abs(a.g - b.g) < 1e-9 && std::abs(a.b - b.b) < 1e-9 &&
               std::abs(a.a - b.a) < 1e-9;
    };
    for (const auto& c : cases) {
        ButtonScene s;
        if (c.tint) s.button->setColor(*c.tint);
        s.h.down(400, 600);
        EXPECT_TRUE(near(s.button->tint(), c.pressed)) << "case " << (&c - cases);
        // The button's tint must reach the image it draws.
        EXPECT_TRUE(near(s.button->defaultImage()->tint(), c.pressed));
        s.h.up(400, 600);
        EXPECT_TRUE(near(s.button->tint(), c.released)) << "case " << (&c - cases);
        if (c.tint) {
            // The press changes the tint only. The remembered colour stays whole, so repeated
            // presses do not darken the button step by step.
            EXPECT_EQ(*s.button->fillColor(), *c.tint);
        }
    }
}

TEST(CustomButton, DisabledButtonIsDimmedIgnoresTouchesAndKeepsThemFromWhatLiesBeneath) {
    ButtonScene s;
    s.button->setColor(1, 1, 1, 1);
    s.button->enabled(false);
    EXPECT_FALSE(s.button->touchEnabled());
    s.h.wait(Millis{100});
    EXPECT_GT(s.button->alpha(), 0.3);
    s.h.wait(Millis{110});
    EXPECT_DOUBLE_EQ(s.button->alpha(), 0.3);

    s.h.down(400, 600);
    EXPECT_EQ(s.button->tint(), (platform::Color{1, 1, 1, 1}));  // no press tint
    s.h.up(400, 600);
    EXPECT_EQ(s.presses + s.releases, 0);
    // Unlike a hidden button, a disabled one keeps its touches, so a tap on it can't set off
    // something behind it.
    EXPECT_EQ(s.beneath, 0);

    s.button->enabled(true);
    s.h.wait(Millis{210});
    EXPECT_DOUBLE_EQ(s.button->alpha(), 1);
    s.release();
    EXPECT_EQ(s.releases, 1);

    // Switches the touches off but leaves alpha at 1, so the button looks as if it could be
    // pressed.
    s.button->enabledWithoutFade(false);
    EXPECT_DOUBLE_EQ(s.button->alpha(), 1);
    // Lets the guard of the last release run out. Otherwise the missing release below could be the
    // guard's doing and would prove nothing about the disabled state.
    s.h.wait(Millis{400});
    s.release();
    EXPECT_EQ(s.releases, 1);
}

TEST(CustomButton, DisablingDuringAPressDropsThePressTint) {
    ButtonScene s;
    s.button->setColor(0.5, 0.5, 0.5, 1);
    s.h.down(400, 600);
    // The tint has to go back at this point, because the end of the touch is ignored by a disabled
    // button and would not restore it.
    s.button->enabled(false);
    EXPECT_EQ(s.button->tint(), (platform::Color{0.5, 0.5, 0.5, 1}));
    s.h.up(400, 600);
    EXPECT_EQ(s.releases, 0);
}

TEST(CustomButton, AReleaseOffTheButtonIsNoRelease) {
    ButtonScene s;
    s.h.down(400, 600);
    s.h.move(700, 100);
    // The button holds the touch from its start, so the floor sees neither the move nor the end.
    // It drops its tint though no release is raised.
    s.h.up(700, 100);
    EXPECT_EQ(s.presses, 1);
    EXPECT_EQ(s.releases, 0);
    EXPECT_EQ(s.button->tint(), (platform::Color{1, 1, 1, 1}));
    EXPECT_EQ(s.beneath, 0);
}

TEST(CustomButton, ShowAndHideFade) {
    ButtonScene s;
    s.button->hideWithFade(false);
    EXPECT_DOUBLE_EQ(s.button->alpha(), 0);
    s.release();  // an invisible button takes no touch: it falls to what lies beneath
    EXPECT_EQ(s.releases, 0);
    // Down and up, both on the floor: alpha 0 takes the button out of touch handling altogether,
    // whereas the 0.3 of a disabled button does not.
    EXPECT_EQ(s.beneath, 2);
    s.button->showWithFade(true);
    // Halfway through a fade that has ended by 310 ms, alpha is somewhere around the middle.
    s.h.wait(Millis{150});
    EXPECT_GT(s.button->alpha(), 0.3);
    EXPECT_LT(s.button->alpha(), 0.7);
    s.h.wait(Millis{160});
    EXPECT_DOUBLE_EQ(s.button->alpha(), 1);
}

TEST(CustomButton, TheGuardTimerOutlivesARemovedButton) {
    ButtonScene s;
    s.release();
    s.button->removeSelf();
    // The button has to be off the stage and the scene's own pointer dropped as well; with either
    // left, the timer could still find it.
    s.button.reset();
    s.h.wait(Millis{400});  // the timer finds no button and does nothing
    EXPECT_EQ(s.releases, 1);
}

}  // namespace
}  // namespace wd

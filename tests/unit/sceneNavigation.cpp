// pushToScene / popToScene on a manual clock: the guard against overlapping changes,
// the show 150 ms after the request, and the removal of the screen that was left.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "support/HelperMethodsFixture.h"

using platform::Millis;
using Calls = std::vector<std::string>;

namespace {

// Each entry in navigator.calls starts with the clock time of the call, so comparing one list
// checks what was called, when and in what order.
struct SceneNavigation : wdtest::HelperMethodsFixture {
    // Runs the clock to an absolute time, firing timers every 10 ms on the way.
    void runTo(long ms) {
        // The last step is cut to what is left, so a target off the 10 ms grid is hit exactly:
        // from 1090, runTo(1099) advances 9 ms. A target already reached does nothing.
        while (clock.now().count() < ms) {
            clock.advance(Millis{std::min(10L, ms - clock.now().count())});
            timers.update();
        }
    }
    wd::SceneChange forward(std::string scene, std::string left, bool keep) {
        return {.sceneName = std::move(scene), .effect = wd::slideLeft, .sceneToRemove = std::move(left),
                .keepScene = keep};
    }
};

TEST_F(SceneNavigation, PushShowsAfter150msAndRemovesTheLeftScreenAt700ms) {
    EXPECT_TRUE(helpers->pushToScene(forward("gameScene", "newMatchScene", false)));
    runTo(1000);
    // The load comes with the request itself. The removal waits for the show and its transition:
    // 150 + 500 + 50 = 700.
    EXPECT_EQ(navigator.calls,
              (Calls{"0 load gameScene", "150 goto gameScene slideLeft 500", "700 remove newMatchScene"}));
}

TEST_F(SceneNavigation, KeptScreenStaysLoaded) {
    helpers->pushToScene(forward("matchListScene", "mainMenuScene", true));
    runTo(2000);
    EXPECT_EQ(navigator.calls, (Calls{"0 load matchListScene", "150 goto matchListScene slideLeft 500"}));
}

TEST_F(SceneNavigation, RequestsDuringAChangeAreDroppedUntil600ms) {
    helpers->pushToScene(forward("matchListScene", "mainMenuScene", true));
    runTo(100);
    // Had this push been taken, gameScene's forerunner optionsScene would load at 100 and
    // matchListScene would go at 100 + 700 = 800, so running on to 2000 exposes either.
    EXPECT_FALSE(helpers->pushToScene(forward("optionsScene", "matchListScene", false)));
    runTo(590);
    EXPECT_TRUE(helpers->sceneChangeIsUnderWay());
    EXPECT_FALSE(helpers->popToScene({.sceneName = "mainMenuScene", .effect = wd::slideRight,
                                      .sceneToRemove = "matchListScene"}));
    // The guard lasts the transition time plus 100 ms, here 500 + 100, so it is still closed at
    // 590 and open at 600.
    runTo(600);
    EXPECT_FALSE(helpers->sceneChangeIsUnderWay());
    EXPECT_TRUE(helpers->pushToScene(forward("gameScene", "matchListScene", true)));
    runTo(2000);
    // Neither dropped request showed its screen or removed anything.
    EXPECT_EQ(navigator.calls, (Calls{"0 load matchListScene", "150 goto matchListScene slideLeft 500",
                                      "600 load gameScene", "750 goto gameScene slideLeft 500"}));
}

TEST_F(SceneNavigation, ModalPushShowsAnOverlayAndRemovesNothing) {
    // keepScene is left unset and gameScene is named for removal, yet a modal push must leave it
    // alone because the overlay lies on top of it.
    helpers->pushToScene({.sceneName = "popup", .effect = "fade", .isModal = true, .sceneToRemove = "gameScene"});
    runTo(1000);
    EXPECT_EQ(navigator.calls, (Calls{"0 load popup", "150 overlay popup fade 500"}));
}

TEST_F(SceneNavigation, RecycleIsPassedOnByPushButNotByPop) {
    helpers->pushToScene({.sceneName = "b", .effect = wd::slideLeft, .sceneToRemove = "a", .recycle = true});
    runTo(1000);
    // The pop sets isModal as well as recycle; the expected calls show a plain goto and a remove
    // without recycle, so pop passes on neither.
    helpers->popToScene({.sceneName = "a", .effect = wd::slideRight, .isModal = true, .sceneToRemove = "b",
                         .recycle = true});
    runTo(2000);
    EXPECT_EQ(navigator.calls, (Calls{"0 load b", "150 goto b slideLeft 500", "700 remove a recycle", "1000 load a",
                                      "1150 goto a slideRight 500", "1700 remove b"}));
}

TEST_F(SceneNavigation, ParamsReachTheLoadAndTheShow) {
    helpers->popToScene({.sceneName = "optionsScene",
                         .effect = wd::slideRight,
                         .params = {{"previousSceneName", std::string("optionsScene")}},
                         .sceneToRemove = "textDocumentDisplayScene"});
    ASSERT_TRUE(navigator.lastParams.contains("previousSceneName"));
    // Clearing what the load recorded makes the second check depend on the show at 150 ms alone.
    navigator.lastParams.clear();
    runTo(200);
    ASSERT_TRUE(navigator.lastParams.contains("previousSceneName"));
    EXPECT_EQ(std::any_cast<std::string>(navigator.lastParams["previousSceneName"]), "optionsScene");
}

TEST_F(SceneNavigation, TheTransitionTimeComesFromTheSettingsTable) {
    // Set after the fixture has built the helpers, so the time must be read from the table later
    // than construction. The guard then ends at 1000 + 100 and the removal comes at 150 + 1000 +
    // 50.
    defaults.sceneTransitionTime = Millis{1000};
    helpers->pushToScene(forward("b", "a", false));
    runTo(949 + 150);
    EXPECT_TRUE(helpers->sceneChangeIsUnderWay());
    runTo(950 + 150);
    EXPECT_FALSE(helpers->sceneChangeIsUnderWay());
    runTo(3000);
    EXPECT_EQ(navigator.calls, (Calls{"0 load b", "150 goto b slideLeft 1000", "1200 remove a"}));
}

TEST_F(SceneNavigation, NothingRunsAfterTheHelpersAreGone) {
    helpers->pushToScene(forward("b", "a", false));
    runTo(100);
    // At 100 ms the show and the removal are both still pending; destroying the helpers must keep
    // them from reaching the navigator while the timers run on.
    helpers.reset();
    runTo(2000);
    EXPECT_EQ(navigator.calls, (Calls{"0 load b"}));
}

}  // namespace

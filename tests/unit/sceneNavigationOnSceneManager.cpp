// pushToScene / popToScene driving the real scene manager on a manual clock: which phases
// each screen sees and when, the guard against overlapping changes, and the screen that
// was left going away (or staying loaded).
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "core/SceneManagerNavigator.h"
#include "platform/EventBus.h"
#include "platform/SceneManager.h"
#include "platform/Stage.h"
#include "platform/Transitions.h"
#include "support/HelperMethodsFixture.h"

using platform::Millis;
using platform::ScenePhase;
using Lines = std::vector<std::string>;

namespace {

// Logs each phase with the clock time: "150 show will gameScene".
class TimedScene final : public platform::Scene {
public:
    // Both references are kept, so the clock and the log must outlive each scene made with them.
    TimedScene(const platform::Clock& clock, Lines& log) : clock_(clock), log_(log) {}
    void create(const platform::SceneEvent& e) override {
        std::string line = "create " + e.sceneName;
        // The parameter is optional, and only a scene given one gets the extra word in its line.
        // The value must hold a std::string, or any_cast throws.
        if (auto it = e.params.find("matchState"); it != e.params.end())
            line += " " + std::any_cast<std::string>(it->second);
        note(line);
    }
    void show(ScenePhase phase, const platform::SceneParams&) override {
        note(std::string("show ") + platform::scenePhaseName(phase) + " " + sceneName());
    }
    void hide(ScenePhase phase) override { note(std::string("hide ") + platform::scenePhaseName(phase) + " " + sceneName()); }
    void destroy() override { note("destroy " + sceneName()); }

private:
    void note(const std::string& what) { log_.push_back(std::to_string(clock_.now().count()) + " " + what); }
    const platform::Clock& clock_;
    Lines& log_;
};

// Replaces the recording navigator with one that drives a real SceneManager. Members are destroyed
// in reverse order, so nav goes first, then the navigator and the scenes it refers to, and the log
// is still there if a scene writes to it during teardown.
struct NavigationOnScenes : wdtest::HelperMethodsFixture {
    platform::Stage stage{800, 1200, clock};
    platform::TransitionService transitions{clock};
    platform::EventBus bus;
    Lines log;
    platform::SceneManager scenes{{stage, timers, transitions, bus}};
    wd::SceneManagerNavigator sceneNavigator{scenes};
    // A second HelperMethods beside the fixture's own, sharing its clock and timers but sending
    // its calls to sceneNavigator. The tests here must go through nav, as helpers would not reach
    // these scenes.
    std::unique_ptr<wd::HelperMethods> nav = std::make_unique<wd::HelperMethods>(wd::HelperMethods::Services{
        .defaults = defaults,
        .colors = colors,
        .clock = clock,
        .timers = timers,
        .navigator = sceneNavigator,
        .random = random,
        .files = files,
        .displayConfig = device.display,
        .display = display,
        .deviceLocale = locale,
    });

    NavigationOnScenes() {
        for (const std::string name : {"mainMenuScene", "matchListScene", "newMatchScene", "gameScene"})
            scenes.registerScene(name, [this] { return std::make_unique<TimedScene>(clock, log); });
        scenes.gotoScene("mainMenuScene");  // start-up shows the menu without a transition
        // Drops the menu's own start-up lines, so the first take() of a test holds only what the
        // test caused.
        log.clear();
    }
    // Runs the clock to an absolute time in 10 ms frames: timers, then transitions.
    void runTo(long ms) {
        // Steps are a fixed 10 ms, so targets should be multiples of 10; runTo(595) would stop at
        // 600. Timers go before transitions, so a show that falls due at 150 has started its
        // transition by the time transitions are updated in that frame.
        while (clock.now().count() < ms) {
            clock.advance(Millis{10});
            timers.update();
            transitions.update();
        }
    }
    // Empties the log as it returns it, so each comparison covers only the time since the previous
    // take().
    Lines take() { return std::exchange(log, {}); }
};

}  // namespace

TEST_F(NavigationOnScenes, PushKeepsTheMenuLoadedUnderTheMatchList) {
    EXPECT_TRUE(nav->pushToScene({.sceneName = "matchListScene", .effect = wd::slideLeft,
                                  .sceneToRemove = "mainMenuScene", .keepScene = true}));
    runTo(2000);
    // The arriving screen is told first that it will show, but the leaving one is told first that
    // it did hide. The 500 ms transition starts at 150, which puts both did phases at 650. The
    // menu is neither created nor destroyed, since it was loaded at start-up and is kept.
    EXPECT_EQ(take(), (Lines{"0 create matchListScene", "150 show will matchListScene", "150 hide will mainMenuScene",
                             "650 hide did mainMenuScene", "650 show did matchListScene"}));
    EXPECT_EQ(scenes.currentSceneName(), "matchListScene");
    EXPECT_TRUE(scenes.isLoaded("mainMenuScene"));
}

TEST_F(NavigationOnScenes, TheScreenThatWasLeftIsDestroyed700msAfterTheRequest) {
    nav->pushToScene({.sceneName = "newMatchScene", .effect = wd::slideLeft, .sceneToRemove = "mainMenuScene",
                      .keepScene = true});
    runTo(1000);
    // The first push only makes newMatchScene the current screen; its lines are thrown away so
    // that the list below starts with the second request.
    take();
    nav->pushToScene({.sceneName = "gameScene",
                      .effect = wd::slideLeft,
                      .params = {{"matchState", std::string("match-7")}},
                      .sceneToRemove = "newMatchScene"});
    runTo(3000);
    // Times count from the request at 1000: show at +150, end of the transition at +650,
    // destruction at +700. The leaving screen has had its hide did before it is destroyed, and
    // matchState has already arrived when gameScene is created.
    EXPECT_EQ(take(), (Lines{"1000 create gameScene match-7", "1150 show will gameScene", "1150 hide will newMatchScene",
                             "1650 hide did newMatchScene", "1650 show did gameScene", "1700 destroy newMatchScene"}));
    EXPECT_FALSE(scenes.isLoaded("newMatchScene"));
    EXPECT_EQ(scenes.currentSceneName(), "gameScene");
}

TEST_F(NavigationOnScenes, PopFromTheGameScreenReturnsToTheListAndRemovesTheGame) {
    nav->pushToScene({.sceneName = "matchListScene", .effect = wd::slideLeft, .sceneToRemove = "mainMenuScene",
                      .keepScene = true});
    runTo(1000);
    nav->pushToScene({.sceneName = "gameScene", .effect = wd::slideLeft, .sceneToRemove = "matchListScene",
                      .keepScene = true});
    runTo(2000);
    take();
    // matchListScene was kept by the push before, so the pop finds it loaded and the list below
    // has no create line at 2000. The game is not kept and goes at 2000 + 700.
    EXPECT_TRUE(nav->popToScene({.sceneName = "matchListScene", .effect = wd::slideRight, .sceneToRemove = "gameScene"}));
    runTo(3000);
    EXPECT_EQ(take(), (Lines{"2150 show will matchListScene", "2150 hide will gameScene", "2650 hide did gameScene",
                             "2650 show did matchListScene", "2700 destroy gameScene"}));
    EXPECT_TRUE(scenes.isLoaded("mainMenuScene"));
    EXPECT_FALSE(scenes.isLoaded("gameScene"));
}

TEST_F(NavigationOnScenes, ARequestDuringAChangeIsDroppedWholly) {
    nav->pushToScene({.sceneName = "matchListScene", .effect = wd::slideLeft, .sceneToRemove = "mainMenuScene",
                      .keepScene = true});
    runTo(300);
    // Loading happens at the moment of a request, so the guard has to refuse before the load;
    // otherwise gameScene would be loaded from 300 on.
    EXPECT_FALSE(nav->pushToScene({.sceneName = "gameScene", .effect = wd::slideLeft,
                                   .sceneToRemove = "matchListScene"}));
    runTo(590);
    EXPECT_FALSE(nav->popToScene({.sceneName = "mainMenuScene", .effect = wd::slideRight,
                                  .sceneToRemove = "matchListScene"}));
    // Runs past 300 + 700 = 1000 and 590 + 700 = 1290, the times at which the dropped requests
    // would have removed matchListScene.
    runTo(2000);
    EXPECT_FALSE(scenes.isLoaded("gameScene"));
    EXPECT_TRUE(scenes.isLoaded("matchListScene"));
    EXPECT_EQ(scenes.currentSceneName(), "matchListScene");
    // From 600 ms after the first request the next is taken.
    EXPECT_TRUE(nav->popToScene({.sceneName = "mainMenuScene", .effect = wd::slideRight, .keepScene = true}));
    runTo(3000);
    EXPECT_EQ(scenes.currentSceneName(), "mainMenuScene");
}

TEST_F(NavigationOnScenes, RemovingTheScreenThatIsShowingAgainKeepsIt) {
    // The screen named for removal is the target itself: it stays on screen.
    nav->pushToScene({.sceneName = "matchListScene", .effect = wd::slideLeft, .sceneToRemove = "matchListScene"});
    // Well beyond 700 ms, when the removal falls due, so the checks below see its outcome and not
    // just the state after the show.
    runTo(2000);
    EXPECT_EQ(scenes.currentSceneName(), "matchListScene");
    EXPECT_TRUE(scenes.isLoaded("matchListScene"));
    EXPECT_TRUE(scenes.scene("matchListScene")->view()->isVisible());
}

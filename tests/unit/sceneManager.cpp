// Scene changes on a manual clock: the order of the phases, the slides, parameters, loading,
// removal (also of a scene sliding out or in), recycling, overlays, and everything a scene
// started ending with it.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventBus.h"
#include "platform/SceneManager.h"
#include "platform/Stage.h"
#include "platform/Timers.h"
#include "platform/Transitions.h"

using namespace platform;
using Lines = std::vector<std::string>;

namespace {

// The parameters as "key=value" for text and whole-number values.
std::string describe(const SceneParams& params) {
    // The first entry is led by a space and the later ones by a comma, so two values read "
    // a=1,b=2" and no parameters add nothing to the log line.
    std::string out;
    for (const auto& [key, value] : params) {
        out += out.empty() ? " " : ",";
        // The pointer form of any_cast gives null on another type instead of throwing. A bare
        // literal would be a const char* and not match, which is why the tests wrap their texts in
        // std::string.
        if (const auto* s = std::any_cast<std::string>(&value)) out += key + "=" + *s;
        else if (const auto* n = std::any_cast<int>(&value)) out += key + "=" + std::to_string(*n);
        else out += key;
    }
    return out;
}

// Writes one line to the shared log for each call the manager makes, so a test compares whole
// sequences. The log is held by reference and must outlive the scene.
class RecordingScene final : public Scene {
public:
    explicit RecordingScene(Lines& log) : log_(log) {}
    void load(const SceneEvent& e) override { note("load " + e.sceneName); }
    void create(const SceneEvent& e) override {
        note("create " + e.sceneName + describe(e.params));
        if (onCreate) onCreate();
    }
    // The line is written before the hook runs, so whatever the hook causes appears after the
    // phase that caused it. The hook runs in the Did phase alone.
    void show(ScenePhase phase, const SceneParams& params) override {
        note(std::string("show ") + scenePhaseName(phase) + " " + sceneName() + describe(params));
        if (phase == ScenePhase::Did && onShown) onShown();
    }
    void hide(ScenePhase phase) override { note(std::string("hide ") + scenePhaseName(phase) + " " + sceneName()); }
    void destroy() override { note("destroy " + sceneName()); }

    using Scene::addEventListener;
    using Scene::performWithDelay;
    using Scene::transitionTo;
    std::function<void()> onCreate, onShown;

private:
    void note(const std::string& line) { log_.push_back(line); }
    Lines& log_;
};

class SceneChanges : public ::testing::Test {
protected:
    ManualClock clock;
    Stage stage{800, 1200, clock};
    TimerService timers{clock};
    TransitionService transitions{clock};
    EventBus bus;
    // Declared before scenes, because the manager's destructor still writes "destroy" lines here.
    Lines log;
    // Counts how often each factory ran, which tells a scene object that was kept from one made
    // again.
    std::map<std::string, int> made;
    // Declared last, so it goes before the stage, timers, transitions and bus it uses. The pointer
    // lets a test end it early.
    std::unique_ptr<SceneManager> scenes = std::make_unique<SceneManager>(SceneServices{stage, timers, transitions, bus});

    SceneChanges() {
        for (const std::string name : {"A", "B", "C"}) {
            // The name is captured by value, since the loop variable is gone by the time a factory
            // is called.
            scenes->registerScene(name, [this, name] {
                ++made[name];
                return std::make_unique<RecordingScene>(log);
            });
        }
    }
    // Moves the clock on in 10 ms frames: timers, then transitions.
    void run(Millis by) {
        // Steps are whole frames, so 15 ms would run as 20. Tests with a 500 ms slide run 510 ms
        // in all, one frame past its end.
        for (Millis done{0}; done < by; done += Millis{10}) {
            clock.advance(Millis{10});
            timers.update();
            transitions.update();
        }
    }
    // The cast holds because every registered factory makes a RecordingScene. The scene must
    // exist, as null is not checked.
    RecordingScene& scene(const std::string& name) { return static_cast<RecordingScene&>(*scenes->scene(name)); }
    // Needs a loaded scene: a recycled one still exists but has no view.
    GroupObject& view(const std::string& name) { return *scenes->scene(name)->view(); }
    // Shows A at once and forgets the log.
    void startOnA() {
        scenes->gotoScene("A");
        log.clear();
    }
    // Empties the log as it returns it, so each check sees only the lines added since the last
    // one.
    Lines take() { return std::exchange(log, {}); }
};

}  // namespace

TEST_F(SceneChanges, FirstSceneWithoutEffectRunsEveryPhaseAtOnce) {
    EXPECT_TRUE(scenes->gotoScene("A"));
    EXPECT_EQ(take(), (Lines{"load A", "create A", "show will A", "show did A"}));
    EXPECT_EQ(scenes->currentSceneName(), "A");
    EXPECT_TRUE(view("A").isVisible());
    EXPECT_EQ(view("A").x(), 0);
    EXPECT_FALSE(scenes->isChanging());
}

TEST_F(SceneChanges, SlideRunsThePhasesInTheEnginesOrder) {
    startOnA();
    EXPECT_TRUE(scenes->gotoScene("B", {.effect = "slideLeft", .time = Millis{500}}));
    // The new scene is created and told it will show before the old one hears that it will hide.
    // Both "did" phases wait for the end of the slide.
    EXPECT_EQ(take(), (Lines{"load B", "create B", "show will B", "hide will A"}));
    EXPECT_EQ(scenes->currentSceneName(), "B");  // from the start of the change
    EXPECT_TRUE(scenes->isChanging());

    // Halfway through the slide both views are on the move: B between 800 and 0, A between 0 and
    // -800.
    run(Millis{250});
    EXPECT_TRUE(log.empty());
    EXPECT_GT(view("B").x(), 0);
    EXPECT_LT(view("B").x(), 800);
    EXPECT_LT(view("A").x(), 0);
    EXPECT_GT(view("A").x(), -800);
    EXPECT_TRUE(view("A").isVisible());

    run(Millis{260});
    EXPECT_EQ(take(), (Lines{"hide did A", "show did B"}));
    EXPECT_FALSE(scenes->isChanging());
    EXPECT_EQ(view("B").x(), 0);
    EXPECT_FALSE(view("A").isVisible());
    EXPECT_EQ(view("A").x(), 0);  // back in place for its next showing
    EXPECT_TRUE(scenes->isLoaded("A"));
}

TEST_F(SceneChanges, EffectsDecideWhereTheNewSceneComesFrom) {
    struct Case {
        std::string effect;
        Millis time;
        double newStart;  // the new view's x when the change starts
        double oldSign;   // where the old one goes: -1 left, +1 right, 0 nowhere
        bool atOnce;
    };
    // An effect that is not a slide, or a slide with no time, changes the scene at once, whatever
    // time was given.
    const Case cases[] = {
        {"slideLeft", Millis{500}, 800, -1, false},
        {"slideRight", Millis{500}, -800, 1, false},
        {"", Millis{500}, 0, 0, true},
        {"none", Millis{500}, 0, 0, true},
        {"crossFade", Millis{500}, 0, 0, true},
        {"slideLeft", Millis{0}, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect + " " + std::to_string(c.time.count()));
        scenes->gotoScene("A");
        // B is removed so that each case starts with a new one. A has to be shown first, because
        // the scene on screen cannot be removed.
        scenes->removeScene("B");
        run(Millis{10});
        scenes->gotoScene("B", {.effect = c.effect, .time = c.time});
        EXPECT_EQ(scenes->isChanging(), !c.atOnce);
        if (!c.atOnce) {
            // Read before any frame has run, so this is the starting position: one stage width of
            // 800 to the right or left.
            EXPECT_EQ(view("B").x(), c.newStart);
            run(Millis{100});
            EXPECT_EQ(view("A").x() > 0 ? 1 : view("A").x() < 0 ? -1 : 0, c.oldSign);
            run(Millis{500});
        }
        EXPECT_EQ(view("B").x(), 0);
        EXPECT_FALSE(view("A").isVisible());
        scenes->gotoScene("A");
    }
}

TEST_F(SceneChanges, ParametersReachCreateAndShow) {
    startOnA();
    EXPECT_TRUE(scenes->loadScene("B", {{"matchState", std::string("m1")}}));
    EXPECT_EQ(take(), (Lines{"load B", "create B matchState=m1"}));
    // B is loaded already, so these parameters reach its two show phases and not create, which
    // received those of loadScene().
    scenes->gotoScene("B", {.effect = "slideLeft", .time = Millis{500}, .params = {{"n", 2}}});
    run(Millis{600});
    EXPECT_EQ(take(), (Lines{"show will B n=2", "hide will A", "hide did A", "show did B n=2"}));
    EXPECT_EQ(made["B"], 1);
}

TEST_F(SceneChanges, GoingToAnUnloadedSceneCreatesItWithTheParameters) {
    startOnA();
    scenes->gotoScene("B", {.params = {{"matchState", std::string("m2")}}});
    // For a scene not yet loaded, a single set of parameters serves create and both show phases.
    EXPECT_EQ(take(), (Lines{"load B", "create B matchState=m2", "show will B matchState=m2", "hide will A",
                             "hide did A", "show did B matchState=m2"}));
}

TEST_F(SceneChanges, LoadingCreatesTheSceneHiddenAndOnlyOnce) {
    startOnA();
    EXPECT_TRUE(scenes->loadScene("B"));
    // Loading a loaded scene succeeds without doing anything, so callers need not check first.
    EXPECT_TRUE(scenes->loadScene("B"));
    EXPECT_EQ(take(), (Lines{"load B", "create B"}));
    EXPECT_EQ(made["B"], 1);
    EXPECT_FALSE(view("B").isVisible());
    EXPECT_EQ(scenes->currentSceneName(), "A");
    EXPECT_TRUE(view("A").isVisible());
}

TEST_F(SceneChanges, UnknownNamesAndTheCurrentSceneChangeNothing) {
    startOnA();
    EXPECT_FALSE(scenes->loadScene("nowhere"));
    EXPECT_FALSE(scenes->gotoScene("nowhere", {.effect = "slideLeft"}));
    // Going to the current scene reports success, unlike an unknown name, but runs no phase and
    // starts no slide.
    EXPECT_TRUE(scenes->gotoScene("A", {.effect = "slideLeft"}));
    EXPECT_FALSE(scenes->isChanging());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(scenes->currentSceneName(), "A");
}

TEST_F(SceneChanges, RemovingDestroysTheSceneAndIsSafeToRepeat) {
    startOnA();
    scenes->gotoScene("B");
    take();
    // The shared pointer keeps the view alive after the removal, so that its state can still be
    // examined.
    auto viewOfA = scenes->scene("A")->viewGroup();
    EXPECT_TRUE(scenes->removeScene("A"));
    EXPECT_EQ(take(), (Lines{"destroy A"}));
    EXPECT_TRUE(viewOfA->isRemoved());
    EXPECT_EQ(scenes->layer().indexOf(viewOfA.get()), -1);
    EXPECT_FALSE(scenes->isLoaded("A"));
    EXPECT_EQ(scenes->scene("A"), nullptr);

    EXPECT_FALSE(scenes->removeScene("A"));
    EXPECT_FALSE(scenes->removeScene("never loaded"));
    EXPECT_TRUE(log.empty());
    run(Millis{20});  // the removed scene object is freed on the next timer step
}

TEST_F(SceneChanges, TheSceneOnScreenIsNotRemoved) {
    startOnA();
    EXPECT_FALSE(scenes->removeScene("A"));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(scenes->isLoaded("A"));
    EXPECT_TRUE(view("A").isVisible());
}

TEST_F(SceneChanges, RemovingTheSceneSlidingOutEndsItsHideThenTheSlideGoesOn) {
    startOnA();
    scenes->gotoScene("B", {.effect = "slideLeft", .time = Millis{500}});
    take();
    run(Millis{200});
    // A was told it will hide, so "hide did" is brought forward before "destroy" and the pair
    // stays complete. B's slide keeps its timing: 200 and 310 ms carry it past 500.
    EXPECT_TRUE(scenes->removeScene("A"));
    EXPECT_EQ(take(), (Lines{"hide did A", "destroy A"}));
    EXPECT_TRUE(scenes->isChanging());
    run(Millis{310});
    EXPECT_EQ(take(), (Lines{"show did B"}));
    EXPECT_EQ(view("B").x(), 0);
}

TEST_F(SceneChanges, TheSceneSlidingInIsNotRemoved) {
    startOnA();
    scenes->gotoScene("B", {.effect = "slideRight", .time = Millis{500}});
    take();
    run(Millis{200});
    // B has been the current scene since the slide began, so the rule for the scene on screen
    // already covers it.
    EXPECT_FALSE(scenes->removeScene("B"));
    run(Millis{310});
    EXPECT_EQ(take(), (Lines{"hide did A", "show did B"}));
    EXPECT_EQ(scenes->currentSceneName(), "B");
}

TEST_F(SceneChanges, RecycleKeepsTheSceneObjectAndLoadsItsViewAgain) {
    startOnA();
    scenes->gotoScene("B");
    Scene* kept = scenes->scene("A");
    take();
    // The second argument asks for recycling: the view is destroyed but the scene object stays.
    // The next showing runs load and create again on that same object, so made["A"] stays at 1.
    EXPECT_TRUE(scenes->removeScene("A", true));
    EXPECT_EQ(take(), (Lines{"destroy A"}));
    EXPECT_EQ(scenes->scene("A"), kept);
    EXPECT_FALSE(scenes->isLoaded("A"));
    EXPECT_EQ(kept->view(), nullptr);

    scenes->gotoScene("A");
    EXPECT_EQ(take(), (Lines{"load A", "create A", "show will A", "hide will B", "hide did B", "show did A"}));
    EXPECT_EQ(scenes->scene("A"), kept);
    EXPECT_EQ(made["A"], 1);

    scenes->removeScene("B");
    run(Millis{20});
    scenes->gotoScene("B");
    EXPECT_EQ(made["B"], 2);  // removed for good: a fresh object
}

TEST_F(SceneChanges, EverythingASceneStartedEndsWhenItIsDestroyed) {
    startOnA();
    auto& a = scene("A");
    auto box = std::make_shared<RectObject>(10, 10);
    a.view()->insert(box);
    // This timer and the transition need 1000 ms, so both are still pending when the scene is
    // removed; the shorter timer shows that its timers were running at all.
    a.performWithDelay(Millis{1000}, [this] { log.push_back("timer"); });
    a.performWithDelay(Millis{100}, [this] { log.push_back("tick"); }, 0);
    TransitionParams slide;
    slide.time = Millis{1000};
    slide.x = 500;
    slide.onComplete = [this] { log.push_back("moved"); };
    a.transitionTo(box, slide);
    a.addEventListener("matchListsWereUpdated", [this](const Event&) { log.push_back("event"); });
    // An HTTP completion handed the scene's scope; a transport calls it after the answer.
    auto completion = a.scope().guard([this](int status) { log.push_back("answer " + std::to_string(status)); });

    run(Millis{100});
    bus.dispatchEvent(Event("matchListsWereUpdated"));
    // Proves that the timer and the listener work while the scene lives. Without this, the silence
    // at the end would prove nothing.
    EXPECT_EQ(take(), (Lines{"tick", "event"}));

    scenes->gotoScene("B");
    scenes->removeScene("A");
    take();
    EXPECT_FALSE(transitions.hasRunning());
    // Goes well past the 1000 ms of the timer and the transition, so either would have written its
    // line by now.
    run(Millis{2000});
    bus.dispatchEvent(Event("matchListsWereUpdated"));
    // The completion outlives the scene, as a late answer would. The guard must turn the call into
    // nothing once the scope has ended.
    completion(200);
    EXPECT_TRUE(log.empty());
}

TEST_F(SceneChanges, NoTouchReachesTheScenesWhileTheySlide) {
    startOnA();
    scenes->loadScene("B");
    // Covers the whole stage, so a touch anywhere on the settled scene would reach it.
    auto pad = std::make_shared<RectObject>(800, 1200);
    pad->setAnchor(0, 0);
    pad->addTouchListener([this](const TouchEvent& e) {
        log.push_back(std::string("touch ") + touchPhaseName(e.phase));
        return true;
    });
    view("B").insert(pad);
    scenes->gotoScene("B", {.effect = "slideLeft", .time = Millis{500}});
    take();
    run(Millis{100});
    // The touch counts as handled although no scene saw it, so nothing beneath takes it either.
    EXPECT_TRUE(stage.touch(TouchPhase::Began, 700, 600));  // swallowed
    stage.touch(TouchPhase::Ended, 700, 600);
    EXPECT_TRUE(log.empty());
    run(Millis{410});
    take();
    stage.touch(TouchPhase::Began, 400, 600);
    EXPECT_EQ(take(), (Lines{"touch began"}));
}

TEST_F(SceneChanges, ANewChangeFinishesTheOneStillSliding) {
    startOnA();
    scenes->gotoScene("B", {.effect = "slideLeft", .time = Millis{500}});
    run(Millis{100});
    take();
    scenes->gotoScene("C", {.effect = "slideLeft", .time = Millis{500}});
    // The unfinished slide is completed first, with both its "did" phases, before C is even
    // loaded. The phases of two changes therefore never mix.
    EXPECT_EQ(take(), (Lines{"hide did A", "show did B", "load C", "create C", "show will C", "hide will B"}));
    run(Millis{510});
    EXPECT_EQ(take(), (Lines{"hide did B", "show did C"}));
    EXPECT_FALSE(view("A").isVisible());
    EXPECT_FALSE(view("B").isVisible());
    EXPECT_EQ(view("C").x(), 0);
}

TEST_F(SceneChanges, AScenesOwnTimerMayRemoveIt) {
    startOnA();
    scenes->gotoScene("B");
    auto& a = scene("A");
    // A is off screen but loaded, so its timer still runs. The callback removes the scene that
    // owns it and then carries on, which works because the scene object is freed only on the next
    // timer step.
    a.performWithDelay(Millis{50}, [this] {
        scenes->removeScene("A");
        log.push_back("after removal");
    });
    take();
    run(Millis{100});
    EXPECT_EQ(take(), (Lines{"destroy A", "after removal"}));
    EXPECT_EQ(scenes->scene("A"), nullptr);
}

TEST_F(SceneChanges, APhaseMayStartTheNextChange) {
    startOnA();
    scenes->loadScene("B");
    // The hook runs inside B's "show did", the last phase of the first change, so the new change
    // starts after a finished one and has nothing to cut short.
    scene("B").onShown = [this] { scenes->gotoScene("C", {.effect = "slideLeft", .time = Millis{500}}); };
    take();
    scenes->gotoScene("B", {.effect = "slideLeft", .time = Millis{500}});
    run(Millis{510});
    EXPECT_EQ(take(), (Lines{"show will B", "hide will A", "hide did A", "show did B", "load C", "create C",
                             "show will C", "hide will B"}));
    run(Millis{510});
    EXPECT_EQ(take(), (Lines{"hide did B", "show did C"}));
    EXPECT_EQ(scenes->currentSceneName(), "C");
}

TEST_F(SceneChanges, AnOverlayShowsAboveTheCurrentSceneWhichStaysCurrent) {
    startOnA();
    EXPECT_TRUE(scenes->showOverlay("B", {.effect = "slideLeft", .time = Millis{500}}));
    EXPECT_EQ(take(), (Lines{"load B", "create B", "show will B"}));
    run(Millis{510});
    EXPECT_EQ(take(), (Lines{"show did B"}));
    EXPECT_EQ(scenes->currentSceneName(), "A");
    EXPECT_EQ(scenes->overlaySceneName(), "B");
    EXPECT_TRUE(view("A").isVisible());
    // A higher index in the layer is drawn later, and so on top.
    EXPECT_GT(scenes->layer().indexOf(&view("B")), scenes->layer().indexOf(&view("A")));

    EXPECT_TRUE(scenes->removeScene("B"));
    // An overlay is showing when it is removed, so it passes through both hide phases first, at
    // once and without a slide.
    EXPECT_EQ(take(), (Lines{"hide will B", "hide did B", "destroy B"}));
    EXPECT_EQ(scenes->overlaySceneName(), "");
}

TEST_F(SceneChanges, GoingToAnotherSceneClosesTheOverlay) {
    startOnA();
    scenes->showOverlay("B");
    take();
    scenes->gotoScene("C");
    // The overlay is closed completely before C is loaded, so it never lies over the new scene.
    EXPECT_EQ(take(), (Lines{"hide will B", "hide did B", "destroy B", "load C", "create C", "show will C",
                             "hide will A", "hide did A", "show did C"}));
}

TEST_F(SceneChanges, TheManagerDestroysTheLoadedScenesWhenItGoes) {
    startOnA();
    scenes->loadScene("B");
    take();
    scenes.reset();
    // The scenes are only destroyed, without hide phases, even A, which is on screen. The manager
    // also takes its own layer off the stage.
    EXPECT_EQ(take(), (Lines{"destroy A", "destroy B"}));
    EXPECT_EQ(stage.numChildren(), 0);
}

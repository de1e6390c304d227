#pragma once
// Named scenes (the screens) and the changes between them.
//
// A scene is registered by name with a factory. Loading makes the scene object, its view
// (a group in the scenes layer at the bottom of the stage, hidden until shown) and calls
// load() then create(). A change to a scene runs its phases in this order: create (when
// not loaded), the new scene's "will" show, the old scene's "will" hide, the slide of both
// views, the old scene's "did" hide, the new scene's "did" show. While a slide runs, the
// scenes take no touches. Removing a scene calls destroy(), cancels everything its scope
// holds (timers, transitions, HTTP completions, bus listeners) and removes its view.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/EventBus.h"
#include "platform/Scope.h"
#include "platform/Timers.h"
#include "platform/Transitions.h"

namespace platform {

class Stage;

// The parameters a scene is opened with, by name.
using SceneParams = std::map<std::string, std::any>;

enum class ScenePhase { Will, Did };
[[nodiscard]] const char* scenePhaseName(ScenePhase phase);  // "will", "did"

// What load() and create() get.
struct SceneEvent {
    std::string sceneName;
    SceneParams params{};
};

// What the scene manager and its scenes need from the engine.
struct SceneServices {
    Stage& stage;
    TimerService& timers;
    TransitionService& transitions;
    EventBus& bus;
};

// The base of every screen. Its view and scope exist from load to destroy.
class Scene {
public:
    Scene() = default;
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Called each time the scene is loaded, just before create (again after a recycle).
    virtual void load(const SceneEvent&) {}
    virtual void create(const SceneEvent&) {}
    virtual void show(ScenePhase, const SceneParams&) {}
    virtual void hide(ScenePhase) {}
    virtual void destroy() {}

    [[nodiscard]] const std::string& sceneName() const { return name_; }
    // The scene's own group; null while the scene is not loaded.
    [[nodiscard]] GroupObject* view() const { return view_.get(); }
    [[nodiscard]] const std::shared_ptr<GroupObject>& viewGroup() const { return view_; }
    [[nodiscard]] bool isLoaded() const { return view_ != nullptr; }
    // Hand this to timers, transitions, HTTP requests and bus listeners the scene starts.
    [[nodiscard]] Scope& scope() { return scope_; }

protected:
    // Timers, transitions and bus listeners that end when the scene is destroyed.
    TimerId performWithDelay(Millis delay, std::function<void()> fn, int iterations = 1);
    TransitionId transitionTo(std::shared_ptr<DisplayObject> object, TransitionParams params);
    platform::ListenerId addEventListener(const std::string& name, EventBus::Listener listener);
    // Only while the scene is loaded.
    [[nodiscard]] const SceneServices& services() const { return *services_; }

private:
    friend class SceneManager;
    std::string name_;
    const SceneServices* services_ = nullptr;
    std::shared_ptr<GroupObject> view_;
    bool destroying_ = false;
    Scope scope_;
};

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

// How a change slides: "slideLeft" brings the new scene in from the right, "slideRight" from
// the left; any other effect (none, "") changes at once, as does a time of 0.
struct SceneChangeOptions {
    std::string effect{};
    Millis time{500};
    SceneParams params{};
};

class SceneManager {
public:
    // The scenes layer goes to the bottom of the stage.
    explicit SceneManager(SceneServices services);
    // Destroys every loaded scene.
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // A later registration under the same name replaces the factory (loaded scenes stay).
    void registerScene(const std::string& name, SceneFactory factory);
    [[nodiscard]] bool isRegistered(const std::string& name) const { return factories_.count(name) != 0; }

    // Loads the scene and creates its view, hidden; nothing when it is loaded already.
    // False for a name without a factory.
    bool loadScene(const std::string& name, const SceneParams& params = {});
    // Makes the scene the current one. A change still sliding is finished at once first, and
    // an overlay is hidden. False (nothing changes) for an unknown name; going to the current
    // scene does nothing.
    bool gotoScene(const std::string& name, const SceneChangeOptions& options = {});
    // Shows a scene above the current one, which stays current; one overlay at a time.
    bool showOverlay(const std::string& name, const SceneChangeOptions& options = {});
    // Hides the overlay at once and removes it (its object too unless recycle).
    void hideOverlay(bool recycle = false);
    // Destroys the scene and removes its view; with recycle the scene object is kept for
    // the next load. Nothing for a scene not loaded, and the scene on screen or coming onto
    // it is kept (false). A scene sliding out finishes its hide first.
    bool removeScene(const std::string& name, bool recycle = false);

    // The scene on screen, or the one coming onto it while a change slides; empty before the first.
    [[nodiscard]] const std::string& currentSceneName() const { return current_; }
    [[nodiscard]] const std::string& overlaySceneName() const { return overlay_; }
    [[nodiscard]] bool isChanging() const { return change_.has_value(); }
    [[nodiscard]] bool isLoaded(const std::string& name) const;
    // The scene object, loaded or kept by a recycle; null otherwise.
    [[nodiscard]] Scene* scene(const std::string& name) const;
    // The group that holds every scene's view.
    [[nodiscard]] GroupObject& layer() const { return *layer_; }

private:
    enum class Effect { None, SlideLeft, SlideRight };
    struct Change {
        std::string from, to;
        bool overlay = false;
        SceneParams params;
        TransitionId fromSlide = 0, toSlide = 0;
        std::uint64_t serial = 0;
    };
    [[nodiscard]] static Effect effectOf(const SceneChangeOptions& options);
    [[nodiscard]] std::shared_ptr<Scene> loaded(const std::string& name) const;
    bool beginChange(const std::string& to, const SceneChangeOptions& options, bool overlay);
    void finishChange();
    void destroyScene(const std::string& name, bool recycle);
    void retire(std::shared_ptr<Scene> scene);
    void setTouchBlock(bool on);

    SceneServices services_;
    std::map<std::string, SceneFactory> factories_;
    std::map<std::string, std::shared_ptr<Scene>> scenes_;  // loaded, or kept by a recycle
    std::vector<std::shared_ptr<Scene>> retired_;  // freed on the next timer step, never inside their own calls
    std::shared_ptr<GroupObject> layer_;
    std::shared_ptr<RectObject> touchBlock_;
    std::string current_, overlay_;
    std::optional<Change> change_;
    std::uint64_t changeSerial_ = 0;
    Scope scope_;  // declared last: cancels the slides and the freeing timer first
};

}  // namespace platform

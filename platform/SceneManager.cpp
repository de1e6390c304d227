/*
 * Keeps named scenes, loads them on demand and runs the changes that bring one onto the screen.
 * gotoScene and showOverlay both enter beginChange, which places the views, sends the "will"
 * phases and then either ends at once or starts the slides; finishChange closes the change and
 * sends the "did" phases. Scene callbacks may call back into the manager, so state is written
 * before a callback runs and checked again after it. A serial number tells whether a change is
 * still the running one.
 */
#include "platform/SceneManager.h"

#include <utility>

#include "platform/Stage.h"

namespace platform {

const char* scenePhaseName(ScenePhase phase) { return phase == ScenePhase::Will ? "will" : "did"; }

// ---- Scene

TimerId Scene::performWithDelay(Millis delay, std::function<void()> fn, int iterations) {
    // The scope cancels the timer, and the guard keeps fn from running even if something still
    // calls it. services_ is set by loadScene, so this works from load() on but not in a scene's
    // constructor.
    return services_->timers.performWithDelay(delay, scope_.guard(std::move(fn)), iterations, &scope_);
}

TransitionId Scene::transitionTo(std::shared_ptr<DisplayObject> object, TransitionParams params) {
    // An empty callback must stay empty: once wrapped it would look set, and calling it would
    // throw std::bad_function_call.
    if (params.onComplete) params.onComplete = scope_.guard(std::move(params.onComplete));
    return services_->transitions.to(std::move(object), std::move(params), &scope_);
}

ListenerId Scene::addEventListener(const std::string& name, EventBus::Listener listener) {
    return services_->bus.addEventListener(name, scope_.guard(std::move(listener)), &scope_);
}

// ---- SceneManager

SceneManager::SceneManager(SceneServices services)
    : services_(services), layer_(std::make_shared<GroupObject>()), touchBlock_(std::make_shared<RectObject>(1, 1)) {
    layer_->setName("scenes");
    services_.stage.insert(0, layer_);
    touchBlock_->setName("sceneChangeTouchBlock");
    touchBlock_->setAnchor(0, 0);
    touchBlock_->setFillColor(Paint::none());
    touchBlock_->setIsVisible(false);
    touchBlock_->addTouchListener([](const TouchEvent&) { return true; });
    touchBlock_->addTapListener([](const TapEvent&) { return true; });
    layer_->insert(touchBlock_);
}

SceneManager::~SceneManager() {
    // Cancelled first, so no slide completion runs during the teardown. With the change and both
    // names cleared, the scenes get destroy() but no hide phases.
    scope_.cancelAll();
    change_.reset();
    overlay_.clear();
    current_.clear();
    std::vector<std::string> names;
    for (const auto& [name, scene] : scenes_)
        if (scene->isLoaded()) names.push_back(name);
    for (const auto& name : names) destroyScene(name, false);
    scenes_.clear();
    retired_.clear();
    layer_->removeSelf();
}

void SceneManager::registerScene(const std::string& name, SceneFactory factory) {
    factories_[name] = std::move(factory);
}

bool SceneManager::isLoaded(const std::string& name) const { return loaded(name) != nullptr; }

Scene* SceneManager::scene(const std::string& name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second.get();
}

std::shared_ptr<Scene> SceneManager::loaded(const std::string& name) const {
    auto it = scenes_.find(name);
    // A scene inside its own destroy() counts as not loaded, so calls made from there cannot show,
    // hide or destroy it again.
    if (it == scenes_.end() || !it->second->isLoaded() || it->second->destroying_) return nullptr;
    return it->second;
}

SceneManager::Effect SceneManager::effectOf(const SceneChangeOptions& options) {
    if (options.time <= Millis{0}) return Effect::None;
    if (options.effect == "slideLeft") return Effect::SlideLeft;
    if (options.effect == "slideRight") return Effect::SlideRight;
    return Effect::None;
}

bool SceneManager::loadScene(const std::string& name, const SceneParams& params) {
    if (loaded(name)) return true;
    std::shared_ptr<Scene> scene;
    if (auto kept = scenes_.find(name); kept != scenes_.end()) {
        if (kept->second->destroying_) return false;
        scene = kept->second;
    } else {
        auto factory = factories_.find(name);
        if (factory == factories_.end() || !factory->second) return false;
        std::unique_ptr<Scene> made = factory->second();
        if (!made) return false;
        scene = std::move(made);
        scenes_[name] = scene;
    }
    scene->name_ = name;
    scene->services_ = &services_;
    auto view = std::make_shared<GroupObject>();
    view->setName(name);
    view->setIsVisible(false);
    layer_->insert(0, view);
    scene->view_ = view;

    const SceneEvent event{name, params};
    scene->load(event);
    if (scene->view_ != view || scene->destroying_) return false;  // removed while loading
    scene->create(event);
    // create() may remove the scene, or remove and load it again; a view other than the one made
    // here means this load no longer counts.
    return scene->view_ == view && !scene->destroying_;
}

bool SceneManager::gotoScene(const std::string& name, const SceneChangeOptions& options) {
    return beginChange(name, options, false);
}

bool SceneManager::showOverlay(const std::string& name, const SceneChangeOptions& options) {
    return beginChange(name, options, true);
}

bool SceneManager::beginChange(const std::string& to, const SceneChangeOptions& options, bool overlay) {
    if (!loaded(to) && !scenes_.count(to) && !isRegistered(to)) return false;
    // Taken before any callback can run. A callback that starts another change raises
    // changeSerial_, and the mismatch makes this older request give way to the newer one.
    const std::uint64_t serial = ++changeSerial_;
    if (change_) finishChange();
    if (serial != changeSerial_) return false;
    // Tested after finishChange, so going to the current scene still ends a running slide, while
    // an open overlay stays open.
    if (!overlay && to == current_) return true;
    if (overlay && to == current_) return false;
    // This also applies when the requested scene is the overlay itself: it is destroyed, then
    // loaded afresh with the new parameters.
    if (!overlay_.empty()) hideOverlay(false);
    if (serial != changeSerial_) return false;
    if (!loadScene(to, options.params) || serial != changeSerial_) return false;

    auto coming = loaded(to);
    if (!coming) return false;
    std::string from = overlay ? std::string{} : current_;
    if (overlay) overlay_ = to;
    else current_ = to;

    const Effect effect = effectOf(options);
    const double width = services_.stage.width();
    GroupObject& view = *coming->view_;
    layer_->toFront(&view);
    // On a stage 320 wide, "slideLeft" starts the new view at x 320 and moves it to 0 while the
    // old one goes from 0 to -320; "slideRight" mirrors this.
    view.setPosition(effect == Effect::SlideLeft ? width : effect == Effect::SlideRight ? -width : 0, 0);
    view.setIsVisible(true);
    // Stored before the "will" calls, so a callback that changes scenes finds this change and
    // finishes it; the serial checks below then end this call.
    change_ = Change{std::move(from), to, overlay, options.params, 0, 0, serial};

    coming->show(ScenePhase::Will, options.params);
    if (!change_ || change_->serial != serial) return true;  // a phase started or finished a change
    if (auto going = loaded(change_->from)) {
        going->hide(ScenePhase::Will);
        if (!change_ || change_->serial != serial) return true;
    }
    if (effect == Effect::None) {
        finishChange();
        return true;
    }

    setTouchBlock(true);
    TransitionParams in;
    in.time = options.time;
    in.easing = Easing::outQuad;
    in.x = 0;
    // Only the incoming slide ends the change; the outgoing one has the same duration and no
    // callback. The serial keeps a late completion from finishing a newer change.
    in.onComplete = [this, serial] {
        if (change_ && change_->serial == serial) finishChange();
    };
    change_->toSlide = services_.transitions.to(coming->view_, std::move(in), &scope_);
    if (auto going = loaded(change_->from)) {
        TransitionParams out;
        out.time = options.time;
        out.easing = Easing::outQuad;
        out.x = effect == Effect::SlideLeft ? -width : width;
        change_->fromSlide = services_.transitions.to(going->view_, std::move(out), &scope_);
    }
    return true;
}

void SceneManager::finishChange() {
    if (!change_) return;
    // Moved out and reset before any callback, so a nested gotoScene sees no running change and
    // the "did" phases are not sent twice.
    Change c = std::move(*change_);
    change_.reset();
    services_.transitions.cancel(c.toSlide);
    services_.transitions.cancel(c.fromSlide);
    setTouchBlock(false);
    auto going = loaded(c.from);
    auto coming = loaded(c.to);
    if (going) {
        going->view_->setIsVisible(false);
        going->view_->setX(0);
    }
    if (coming) coming->view_->setX(0);
    if (going) going->hide(ScenePhase::Did);
    // Looked up again because the "did" hide may have removed the new scene or moved on to
    // another; it then gets no "did" show.
    coming = loaded(c.to);
    const bool stillShown = c.overlay ? overlay_ == c.to : current_ == c.to;
    if (coming && stillShown) coming->show(ScenePhase::Did, c.params);
}

void SceneManager::hideOverlay(bool recycle) {
    if (overlay_.empty()) return;
    if (change_ && change_->overlay) finishChange();
    if (overlay_.empty()) return;
    // The name is cleared before the callbacks, so a hideOverlay called from one of them returns
    // early instead of hiding the scene twice.
    const std::string name = std::exchange(overlay_, std::string{});
    if (auto scene = loaded(name)) scene->hide(ScenePhase::Will);
    if (auto scene = loaded(name)) {
        scene->view_->setIsVisible(false);
        scene->view_->setX(0);
        scene->hide(ScenePhase::Did);
    }
    destroyScene(name, recycle);
}

bool SceneManager::removeScene(const std::string& name, bool recycle) {
    auto it = scenes_.find(name);
    if (it == scenes_.end() || it->second->destroying_) return false;
    if (!it->second->isLoaded()) {
        if (recycle) return false;
        retire(it->second);  // a kept scene object goes for good
        scenes_.erase(it);
        return true;
    }
    if (change_ && change_->to == name) return false;  // coming onto the screen
    if (name == overlay_) {
        hideOverlay(recycle);
        return true;
    }
    if (name == current_) return false;
    if (change_ && change_->from == name) {
        // Sliding out: its part of the change ends here, with its "did" hide.
        services_.transitions.cancel(change_->fromSlide);
        change_->fromSlide = 0;
        // With no scene left to hide, finishChange sends this one no second "did" hide. The
        // incoming slide goes on and still ends the change.
        change_->from.clear();
        auto going = it->second;
        going->view_->setIsVisible(false);
        going->view_->setX(0);
        going->hide(ScenePhase::Did);
    }
    destroyScene(name, recycle);
    return true;
}

void SceneManager::destroyScene(const std::string& name, bool recycle) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return;
    std::shared_ptr<Scene> scene = it->second;  // alive through its own calls
    if (scene->destroying_ || !scene->isLoaded()) return;
    scene->destroying_ = true;
    // Runs while the view and the scope are still usable. cancelAll comes afterwards, so it also
    // catches timers started inside destroy().
    scene->destroy();
    scene->scope_.cancelAll();
    if (scene->view_) {
        scene->view_->removeSelf();
        scene->view_.reset();
    }
    scene->destroying_ = false;
    if (recycle) return;
    if (auto again = scenes_.find(name); again != scenes_.end() && again->second == scene) scenes_.erase(again);
    retire(std::move(scene));
}

void SceneManager::retire(std::shared_ptr<Scene> scene) {
    // One timer frees the whole batch; a list that is not empty means it is already waiting.
    const bool first = retired_.empty();
    retired_.push_back(std::move(scene));
    if (!first) return;
    services_.timers.performWithDelay(
        Millis{0},
        [this] {
            // The member list is emptied before the objects are freed at the end of this block, so
            // a scene retired from a destructor starts a fresh list with its own timer.
            auto gone = std::move(retired_);
            retired_.clear();
        },
        1, &scope_);
}

void SceneManager::setTouchBlock(bool on) {
    if (on) {
        // The size is read at each change, as the stage may have another one by now. In front of
        // the scene views, the block's listeners return true and so swallow touches during a
        // slide.
        touchBlock_->setSize(services_.stage.width(), services_.stage.height());
        touchBlock_->setPosition(0, 0);
        touchBlock_->toFront();
    }
    touchBlock_->setIsHitTestable(on);
}

}  // namespace platform

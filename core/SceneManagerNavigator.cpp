/*
 * Forwards each navigation call to the scene manager, packing effect, time and parameters into one
 * options value where a scene is shown.
 */
#include "core/SceneManagerNavigator.h"

namespace wd {

void SceneManagerNavigator::loadScene(const std::string& sceneName, const SceneParams& params) {
    scenes_.loadScene(sceneName, params);
}

void SceneManagerNavigator::gotoScene(const std::string& sceneName, const std::string& effect,
                                      platform::Millis time, const SceneParams& params) {
    // Designated initialisers must follow the order in which the options type declares its fields;
    // a field not named here keeps its default.
    scenes_.gotoScene(sceneName, {.effect = effect, .time = time, .params = params});
}

void SceneManagerNavigator::showOverlay(const std::string& sceneName, const std::string& effect,
                                        platform::Millis time, const SceneParams& params) {
    scenes_.showOverlay(sceneName, {.effect = effect, .time = time, .params = params});
}

void SceneManagerNavigator::removeScene(const std::string& sceneName, bool recycle) {
    scenes_.removeScene(sceneName, recycle);
}

std::string SceneManagerNavigator::currentSceneName() const { return scenes_.currentSceneName(); }

}  // namespace wd

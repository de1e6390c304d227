/*
 * Adapts platform::SceneManager to the SceneNavigator interface, so callers can change scenes
 * without depending on the platform class. It holds no state of its own beyond a reference to that
 * manager.
 */
#pragma once
// Scene navigation on the platform's scene manager: what HelperMethods drives.
#include <string>

#include "core/SceneNavigator.h"
#include "platform/SceneManager.h"

namespace wd {

class SceneManagerNavigator final : public SceneNavigator {
public:
    explicit SceneManagerNavigator(platform::SceneManager& scenes) : scenes_(scenes) {}

    void loadScene(const std::string& sceneName, const SceneParams& params) override;
    void gotoScene(const std::string& sceneName, const std::string& effect, platform::Millis time,
                   const SceneParams& params) override;
    void showOverlay(const std::string& sceneName, const std::string& effect, platform::Millis time,
                     const SceneParams& params) override;
    void removeScene(const std::string& sceneName, bool recycle) override;
    [[nodiscard]] std::string currentSceneName() const override;

private:
    // Not owned: the scene manager must outlive this object.
    platform::SceneManager& scenes_;
};

}  // namespace wd

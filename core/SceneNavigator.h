#pragma once
// What scene navigation needs of the scene manager: named scenes that are loaded, shown
// with a slide effect, and removed. The platform's scene manager implements it.
#include <any>
#include <map>
#include <string>

#include "platform/Clock.h"

namespace wd {

// The parameters a scene is opened with, by name (e.g. "matchState" for the game screen).
using SceneParams = std::map<std::string, std::any>;

inline constexpr const char* slideLeft = "slideLeft";    // opening a screen
inline constexpr const char* slideRight = "slideRight";  // returning to one

class SceneNavigator {
public:
    virtual ~SceneNavigator() = default;
    // Loads the scene and creates its view without showing it.
    virtual void loadScene(const std::string& sceneName, const SceneParams& params) = 0;
    // Makes the scene the current screen, sliding it in over `time`.
    virtual void gotoScene(const std::string& sceneName, const std::string& effect, platform::Millis time,
                           const SceneParams& params) = 0;
    // Shows the scene above the current screen, which stays current underneath.
    virtual void showOverlay(const std::string& sceneName, const std::string& effect, platform::Millis time,
                             const SceneParams& params) = 0;
    // Removes the scene; with `recycle` only its view goes and the scene object stays.
    virtual void removeScene(const std::string& sceneName, bool recycle) = 0;
    // The name of the current screen; empty before the first.
    [[nodiscard]] virtual std::string currentSceneName() const = 0;
};

}  // namespace wd

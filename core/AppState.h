#pragma once
// The app-wide values that several modules read and write. One instance,
// owned by the application object and handed to the modules that need it.
#include <functional>
#include <optional>
#include <string>

namespace wd {

struct AppState {
    std::optional<std::string> currentlyLoadedMatchObjectId;  // the match on the game screen
    bool userIsCurrentlyMovingToNextGame = false;
    // The back action of the screen or modal in front (Escape on the desktop).
    std::function<void()> methodToExecuteOnAndroidHardwareBackButtonPress;
    int iconBadge = 0;
    bool playSounds = true;

    // Links that only an unused configuration fetch would set.
    std::optional<std::string> kickstarterURL;
    bool kickstarterShowLink = false;
    std::optional<std::string> purchaseBoardGameURL;
    bool purchaseBoardGameShowLink = false;
};

}  // namespace wd

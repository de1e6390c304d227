// The login, logout and message buttons, and the login state they show.
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "match/LoginManager.h"
#include "match/Parse.h"
#include "match/User.h"
#include "platform/ActivityIndicator.h"
#include "platform/Stage.h"
#include "screens/MainMenuScene.h"

namespace wd {

void MainMenuScene::makeButtons() {
    const Defaults& d = s_.ui.defaults;
    const double h = s_.ui.stage.height(), w = s_.ui.stage.width();
    auto button = [&](const std::string& image, const char* name, double x, double y, double bw, double bh,
                      platform::ButtonCallback onRelease) {
        CustomButtonOptions o;
        o.x = x;
        o.y = y;
        o.width = bw;
        o.height = bh;
        // The button is put into the scene's view as well as returned, so the view and the member
        // both refer to it.
        auto b = CustomButton::initButtonWithOptions(s_.ui, {}, std::move(onRelease), image, o);
        b->setName(name);
        view()->insert(b);
        return b;
    };
    // Login and logout share one position and size, so only one of them may be visible at a time.
    loginButton_ = button(d.loginButtonImagePath, loginButtonName, 72.5, h - 72.5, 85, 85,
                          [this](const platform::ButtonEvent&) { s_.loginManager.displayLoginDialog(); });
    logoutButton_ = button(d.logoutButtonImagePath, logoutButtonName, 72.5, h - 72.5, 85, 85,
                           [this](const platform::ButtonEvent&) {
                               s_.loginManager.logout(scope().guard([this] { refreshLoginState(); }));
                           });
    // Both start hidden. Logout appears at once for a logged-in user, while login waits for the
    // delayed refreshLoginState that show starts.
    loginButton_->hideWithFade(false);
    logoutButton_->hideWithFade(false);
    if (userIsLoggedIn()) logoutButton_->showWithFade(false);
    messageButton_ = button(d.messageButtonImagePath, messageButtonName, w - 78, h - 78, 96, 85,
                            [this](const platform::ButtonEvent&) { openMessaging(); });
}

bool MainMenuScene::userIsLoggedIn() const {
    const auto& name = s_.user.loggedInUser.username;
    // Both parts are needed: a username left without a session token, or a token without a
    // username, counts as logged out.
    return name && !name->empty() && s_.parse.getSessionToken().has_value();
}

void MainMenuScene::refreshLoginState() {
    // Login events and the delay in show can call this while no buttons exist, before create or
    // after destroy.
    if (!loginButton_ || !logoutButton_) return;
    const bool in = userIsLoggedIn();
    (in ? loginButton_ : logoutButton_)->hideWithFade(true);
    (in ? logoutButton_ : loginButton_)->showWithFade(true);
}

void MainMenuScene::openMessaging() {
    // Only the messaging screen takes the indicator down again: without it, nothing starts.
    if (!s_.sceneExists || !s_.sceneExists(messagingScene)) return;
    // Set before the delay, so the indicator has 100 ms to appear before the screen change starts.
    s_.activityIndicator.setActive(true);
    performWithDelay(platform::Millis{100},
                     [this] { s_.helperMethods.pushToScene({.sceneName = messagingScene, .effect = slideLeft}); });
}

}  // namespace wd

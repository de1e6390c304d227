#include "app/UserRefresh.h"

#include "core/AppState.h"
#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "match/LoginManager.h"
#include "match/Parse.h"
#include "match/User.h"
#include "platform/EventBus.h"

namespace wd {

void UserRefresh::updateLoggedInUser() {
    const auto id = s_.database.userDefaultsValueForKey(userDefaultKeys::loggedInUser);
    if (!id || id->empty()) {
        raiseEvents(true);
        return;
    }
    // The stored session goes with the request, so that the answer is the owner's whole
    // record: a public view lacks the owner's own fields, and repairing those from it would
    // overwrite the user's settings.
    bool handedOver = false;
    if (!s_.parse.getSessionToken()) {
        StoredUser stored;
        stored.username = s_.database.usernameForObjectId(*id);
        if (auto token = s_.database.sessionTokenForUser(stored); token && !token->empty()) {
            s_.parse.setSessionToken(*token);
            handedOver = true;
        }
    }
    const auto tokenSent = s_.parse.getSessionToken();
    s_.parse.getUser(*id, scope_.guard([this, tokenSent, handedOver](const ParseResponse& answer) {
        answered(answer, tokenSent, handedOver);
        raiseEvents(false);
    }));
}

void UserRefresh::answered(const ParseResponse& answer, const std::optional<std::string>& tokenSent,
                           bool handedOver) {
    const nlohmann::json& response = answer.response;
    // Anything without a username is a failure: the user and the session stay as they were
    // before the refresh.
    if (!answer.succeeded() || !response.contains("username") || !response["username"].is_string()) {
        if (handedOver && s_.parse.getSessionToken() == tokenSent) s_.parse.clearSessionToken();
        return;
    }
    auto record = s_.user.newWithResponse(response);
    if (!record) return;
    s_.user.loggedInUser = std::move(*record);
    UserRecord& u = s_.user.loggedInUser;
    StoredUser stored;
    stored.username = u.username;
    u.sessionToken = s_.database.sessionTokenForUser(stored);
    u.password = s_.database.passwordForUser(stored);
    u.repeatPassword = u.password;
    if (u.sessionToken) s_.parse.setSessionToken(*u.sessionToken);
    if (s_.fetchAllMatches) s_.fetchAllMatches();
    // Without a session the answer was the public view: nothing is written from it.
    if (!tokenSent) return;
    const auto pushId = s_.database.userDefaultsValueForKey(userDefaultKeys::devicePushId);
    const bool pushIdDiffers = pushId && !pushId->empty() && pushId != u.devicePushId;
    if (pushIdDiffers || u.version != s_.defaults.wendrakeVersionNumber) s_.user.updateUsersDeviceId();
    if (!response.contains("usernameArray")) s_.user.updateSearchArrays();
    s_.user.checkForIncorrectValuesForUser(u);
}

void UserRefresh::raiseEvents(bool fetchWhenNoBoardShows) {
    if (s_.appState.currentlyLoadedMatchObjectId && !s_.appState.userIsCurrentlyMovingToNextGame)
        s_.events.dispatchEvent(platform::Event(updateVisibleGameBoard));
    else if (fetchWhenNoBoardShows && s_.fetchAllMatches)
        s_.fetchAllMatches();
    s_.events.dispatchEvent(platform::Event(LoginManager::loggedInUserWasUpdated));
}

}  // namespace wd

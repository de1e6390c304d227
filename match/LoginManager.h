#pragma once
// The login dialog, the login itself, the password reset and the logout confirmation.
// One instance, owned by the application. Every answer to a login raises
// loggedInUserWasUpdated; a login that fails leaves the stored user as it was.
#include <functional>
#include <optional>
#include <string>

#include "match/UserRecord.h"
#include "platform/Scope.h"

namespace platform {
class EventBus;
class TimerService;
}  // namespace platform

namespace wd {

class AlertPresenter;
class BusyOverlay;
class DatabaseManager;
class Defaults;
class EntryDialogPresenter;
class GameManager;
class LocalizedStrings;
class Parse;
class User;
struct ParseResponse;

class LoginManager {
public:
    struct Services {
        Parse& parse;
        User& user;
        GameManager& gameManager;  // the connectivity test and the list of matches
        DatabaseManager& database;
        const Defaults& defaults;
        const LocalizedStrings& strings;
        platform::TimerService& timers;
        platform::EventBus& events;
        AlertPresenter& alerts;
        EntryDialogPresenter& entryDialogs;
        BusyOverlay& busyOverlay;
        // Fetches all the user's matches after a login (the match manager's fetch).
        std::function<void()> fetchAllMatches;
    };

    // The app-wide event raised after every answer to a login request.
    static constexpr const char* loggedInUserWasUpdated = "loggedInUserWasUpdated";

    explicit LoginManager(Services services);
    LoginManager(const LoginManager&) = delete;
    LoginManager& operator=(const LoginManager&) = delete;

    // The password last typed in the login dialog (the account screen sets it too).
    std::string userPassword;

    // Hook slots, one handler each; the last one assigned wins.
    std::function<void(const UserRecord& user)> loginWasSuccessfulForUser;
    std::function<void(const std::string& username, const std::string& password)>
        loginDialogDidCloseWithUsernameAndPassword;

    // The entry dialog "loginTitle"; its OK tests the connection, shows "Authenticating..."
    // and sends the login.
    void displayLoginDialog();
    // Sends the login at once: no connectivity test, no overlay, the session kept until the answer.
    void loginWithUsernameAndPassword(const std::string& username, const std::string& password);
    // For the logged-in user's e-mail at once; otherwise asks for an address first.
    void requestPasswordReset();
    // "LOGOUT?"; its YES, while a session is held, logs out on the backend and here.
    void logout(std::function<void()> callback = {});

private:
    void sendLogin(const std::string& username, const std::string& password,
                   std::optional<std::string> sessionBefore);
    void loginAnswered(const ParseResponse& answer, const std::optional<std::string>& sessionBefore);
    void loggedIn(const nlohmann::json& answer);
    void showLoginFailure(const std::string& messageKey);
    void sendPasswordReset(const std::string& email);
    void alertNoInternetForAccountAction();

    Services s_;
    platform::Scope scope_;  // declared last: guards every pending answer and timer
};

}  // namespace wd

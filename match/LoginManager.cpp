/*
 * Takes a username and password from the dialog or straight from a caller, sends them to the
 * backend and turns the answer into a stored logged-in user or an error alert. Both ways in meet
 * in sendLogin; its answer goes to loginAnswered, which hands over to loggedIn or
 * showLoginFailure. The dialog path also puts the typed password in userPassword, where loggedIn
 * picks it up, and takes the old session out of Parse while the request runs. Logout undoes the
 * stored login after a confirmation, and the password reset runs on its own, using the same
 * dialogs and alerts.
 */
#include "match/LoginManager.h"

#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "match/GameManager.h"
#include "match/Modals.h"
#include "match/Parse.h"
#include "match/User.h"
#include "platform/EventBus.h"
#include "platform/Timers.h"

namespace wd {

using Json = nlohmann::json;

// The services are held by reference, so each must outlive this object.
LoginManager::LoginManager(Services services) : s_(std::move(services)) {}

namespace {

// Only the backend's own refusal of the request means wrong credentials. A server that
// fails (5xx), is too busy (429), sends an answer that can't be used or none at all is a
// problem logging in, whatever the password.
bool refusedCredentials(const ParseResponse& answer) {
    constexpr int tooManyRequests = 429;
    // With requestType "ERROR", a status of 401 or 404 gives true, while 429 and 503 give false.
    return answer.requestType == "ERROR" && answer.status >= 400 && answer.status < 500 &&
           answer.status != tooManyRequests;
}

}  // namespace

void LoginManager::alertNoInternetForAccountAction() {
    s_.alerts.show({.title = s_.strings.localize("INTERNET CONNECTION"),
                    .message = s_.strings.localize("noInternetForAccountAction"),
                    .positiveActionTitle = s_.strings.localize("OK")});
}

void LoginManager::displayLoginDialog() {
    EntryDialogPresenter::Entry entry;
    entry.title = s_.strings.localize("loginTitle");
    entry.negativeActionTitle = s_.strings.localize("CANCEL");
    entry.positiveActionTitle = s_.strings.localize("OK");
    entry.requirePasswordOnly = false;
    // Runs on OK, after this method has returned. scope_ is the last member and so is destroyed
    // first, before the members these callbacks use.
    entry.submittedUsernameAndPassword = scope_.guard([this](const std::string& username, const std::string& password) {
        // Tested on OK rather than on opening, since the connection can change while the dialog is
        // up. When it is down, the session and userPassword stay untouched.
        if (!s_.gameManager.internetIsAvailable()) {
            alertNoInternetForAccountAction();
            return;
        }
        s_.busyOverlay.showWithMessage(s_.strings.localize("Authenticating..."));
        // Must be set before the answer arrives: loggedIn takes the password from here, not from
        // the answer.
        userPassword = password;
        // A stale session header would make the backend refuse the login itself.
        std::optional<std::string> sessionBefore = s_.parse.getSessionToken();
        s_.parse.clearSessionToken();
        sendLogin(username, password, std::move(sessionBefore));
        // Runs once the login has been handed to Parse, so the hook must not take it as a sign
        // that the login worked. The test is needed because calling an empty std::function throws.
        if (loginDialogDidCloseWithUsernameAndPassword) loginDialogDidCloseWithUsernameAndPassword(username, password);
    });
    entry.forgotPasswordButtonPressed = scope_.guard([this] { requestPasswordReset(); });
    s_.entryDialogs.show(std::move(entry));
}

void LoginManager::loginWithUsernameAndPassword(const std::string& username, const std::string& password) {
    // This path does not clear the session, so there is none to put back after a failure.
    sendLogin(username, password, std::nullopt);
}

void LoginManager::sendLogin(const std::string& username, const std::string& password,
                             std::optional<std::string> sessionBefore) {
    // The earlier session travels inside this request's own callback instead of a member, so a
    // second login cannot overwrite it.
    s_.parse.loginUser(Json{{"username", username}, {"password", password}},
                       scope_.guard([this, sessionBefore = std::move(sessionBefore)](const ParseResponse& answer) {
                           loginAnswered(answer, sessionBefore);
                       }));
}

void LoginManager::loginAnswered(const ParseResponse& answer, const std::optional<std::string>& sessionBefore) {
    // Done before the outcome is examined, so neither branch can leave the overlay up.
    s_.busyOverlay.hide();
    // A good status is not enough: the answer must also hold a non-empty text objectId. The order
    // of the tests matters, since get<std::string>() throws on any other JSON type and a const
    // lookup needs the key to exist.
    const bool loggedInNow = answer.succeeded() && answer.response.contains("objectId") &&
                             answer.response["objectId"].is_string() &&
                             !answer.response["objectId"].get<std::string>().empty();
    if (loggedInNow) {
        loggedIn(answer.response);
    } else {
        // The user who was logged in before stays so, with the session they had.
        if (sessionBefore && !s_.parse.getSessionToken()) s_.parse.setSessionToken(*sessionBefore);
        // The argument is a key for the strings table, not the text itself: a 401 picks the first
        // key, a 503 the second.
        showLoginFailure(refusedCredentials(answer) ? "invalidUsernameOrPassword" : "problemLoggingIn");
    }
    // Raised last, so that handlers find the user and the session as this answer left them.
    s_.events.dispatchEvent(platform::Event(loggedInUserWasUpdated));
}

// Puts the new user in memory, then in the database, then under the defaults key, and calls the
// hooks after that, so they can rely on all three.
void LoginManager::loggedIn(const Json& answer) {
    std::optional<UserRecord> record = s_.user.newWithResponse(answer);
    // Without a record nothing is stored and no hook runs.
    if (!record) return;
    record->password = userPassword;
    record->repeatPassword = userPassword;
    // A token in the record wins; the one Parse holds is the fallback.
    if (!record->sessionToken) record->sessionToken = s_.parse.getSessionToken();
    s_.user.loggedInUser = *record;

    // The password and token are copied by hand after the JSON conversion, so the stored user has
    // them whether or not the JSON form carries them.
    StoredUser stored = StoredUser::fromJson(record->toJson());
    stored.password = record->password;
    stored.sessionToken = record->sessionToken;
    s_.database.updateDatabaseWithUser(stored);
    // The defaults hold just the id of the logged-in user; logout removes this same key.
    s_.database.userDefaultsUpdateValueWithKey(record->objectId, userDefaultKeys::loggedInUser);

    s_.user.updateUsersDeviceId();
    s_.user.updateSearchArrays();
    if (s_.fetchAllMatches) s_.fetchAllMatches();
    if (loginWasSuccessfulForUser) loginWasSuccessfulForUser(s_.user.loggedInUser);
}

// Waits alertViewAnimationTime before the alert, and again between TRY AGAIN and the login dialog,
// so neither opens at the very moment the previous one is dismissed. messageKey is captured by
// value because the timer fires after this call has returned.
void LoginManager::showLoginFailure(const std::string& messageKey) {
    s_.timers.performWithDelay(
        s_.defaults.alertViewAnimationTime,
        [this, messageKey] {
            s_.alerts.show({.title = s_.strings.localize("ERROR!"),
                            .message = s_.strings.localize(messageKey),
                            .negativeActionTitle = s_.strings.localize("TRY AGAIN"),
                            .positiveActionTitle = s_.strings.localize("OK"),
                            .negativeCallback = scope_.guard([this] {
                                s_.timers.performWithDelay(
                                    s_.defaults.alertViewAnimationTime, [this] { displayLoginDialog(); }, 1, &scope_);
                            })});
        },
        1, &scope_);
}

void LoginManager::requestPasswordReset() {
    const auto& email = s_.user.loggedInUser.email;
    // An absent address and an empty one are treated alike: the user is asked for one.
    if (email && !email->empty()) {
        sendPasswordReset(*email);
        return;
    }
    EntryDialogPresenter::Entry entry;
    entry.title = s_.strings.localize("RESET PASSWORD");
    entry.negativeActionTitle = s_.strings.localize("CANCEL");
    entry.positiveActionTitle = s_.strings.localize("RESET");
    // The password field is borrowed to take the e-mail address: it is the one field asked for,
    // its placeholder is replaced, and the text comes back through submittedText.
    entry.requirePasswordOnly = true;
    entry.passwordFieldOverridePlaceholder = s_.strings.localize("emailAddress");
    entry.submittedText = scope_.guard([this](const std::string& text) {
        if (!s_.gameManager.internetIsAvailable()) {
            alertNoInternetForAccountAction();
            return;
        }
        sendPasswordReset(text);
    });
    s_.entryDialogs.show(std::move(entry));
}

void LoginManager::sendPasswordReset(const std::string& email) {
    s_.parse.requestPassword(email, scope_.guard([this](const ParseResponse& answer) {
        // Success is judged by an empty error text, not by the status. A failure shows the
        // backend's own words, without a lookup in the strings table.
        if (answer.error.empty()) {
            s_.alerts.show({.title = s_.strings.localize("passwordResetTitle"),
                            .message = s_.strings.localize("checkEmailForNewPasswordMessage"),
                            .positiveActionTitle = s_.strings.localize("OK")});
        } else {
            s_.alerts.show({.title = s_.strings.localize("ALERT!"),
                            .message = answer.error,
                            .positiveActionTitle = s_.strings.localize("OK")});
        }
    }));
}

void LoginManager::logout(std::function<void()> callback) {
    s_.alerts.show({.title = s_.strings.localize("LOGOUT?"),
                    .message = s_.strings.localize("Are you sure you want to log out?"),
                    .negativeActionTitle = s_.strings.localize("NO"),
                    .positiveActionTitle = s_.strings.localize("YES"),
                    .positiveCallback = scope_.guard([this, callback = std::move(callback)] {
                        // With no session held, YES changes nothing and the callback is not called
                        // from here.
                        if (!s_.parse.getSessionToken()) return;
                        // Its requests are built now and so carry the session still held.
                        s_.user.logout(callback);
                        s_.database.userDefaultsRemoveValueWithKey(userDefaultKeys::loggedInUser);
                        s_.parse.clearSessionToken();
                        s_.gameManager.clearListOfMatches();
                    })});
}

}  // namespace wd

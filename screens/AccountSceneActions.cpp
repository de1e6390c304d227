// What the account screen's three buttons do: the sign-up, the update of the e-mail address
// and the password, and the deletion of the account.
#include <memory>

#include "core/Constants.h"
#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "match/GameManager.h"
#include "match/LoginManager.h"
#include "match/MatchState.h"
#include "match/Parse.h"
#include "match/User.h"
#include "platform/EventBus.h"
#include "platform/Keyboard.h"
#include "screens/AccountScene.h"
#include "ui/AlertView.h"
#include "ui/AlertViewLogin.h"
#include "ui/UiContext.h"

namespace wd {
namespace {

using nlohmann::json;

// Gives nullopt for an absent key and for a value of another type, such as a number or null. The
// type test comes before get, which would throw on a non-string, so callers handle a malformed
// answer like a missing entry.
std::optional<std::string> textOf(const json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The device type written to the user record: the platform's own name.
std::string deviceTypeFor(const std::string& platformName) {
    if (platformName == "WinPhone") return "winphone";
    if (platformName == "Android") return "android";
    if (platformName == "iOS") return "ios";
    std::string lower;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold. A name not matched above, such as "MacOS", becomes "macos"; an
    // empty one ends as "linux".
    for (char c : platformName) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.empty() ? "linux" : lower;
}

}  // namespace

// Only the title is a key to localize. The message is shown as given, so callers localize their
// own text and can also pass on an error text from the backend.
void AccountScene::alert(const std::string& titleKey, const std::string& message) {
    s_.alertView.show(s_.ui.strings.localize(titleKey), message, std::nullopt, localize("OK"));
}

// Tests the connection once for all three actions. Updating and deleting test it again after the
// password dialog, since it can drop while that is open.
void AccountScene::toolbarPressed(int button) {
    if (!s_.gameManager.internetIsAvailable()) {
        alert("INTERNET CONNECTION", localize("noInternetForAccountAction"));
        return;
    }
    if (button == createButton) signUp();
    if (button == updateButton) update();
    if (button == deleteButton) askToDelete();
}

// Shows only the first failure found. The login state changes the wording of the check, not its
// rules.
bool AccountScene::formPasses() {
    const auto failure = accountFormCheck(formValues(), s_.user.loggedInUser.isLoggedIn(), s_.ui.strings);
    if (!failure) return true;
    alert("ALERT!", *failure);
    return false;
}

// Builds the part of the request that sign-up and update share. The username and e-mail are
// normalized here, while the password goes out exactly as typed.
json AccountScene::accountBody(const AccountFormValues& form) const {
    json body = json::object();
    body["username"] = HelperMethods::trimAllSpacesAndForceLowercase(form.username);
    // An account without e-mail carries none: the backend keeps addresses unique, so one
    // shared stand-in address would let only the first such account exist.
    if (!form.email.empty()) body["email"] = HelperMethods::trimTrailingAndLeadingSpacesAndForceLowercase(form.email);
    body["password"] = form.password;
    return body;
}

// ---- Sign-up

void AccountScene::signUp() {
    if (!formPasses()) return;
    // The form as it stands now, also while the password field still has the keyboard.
    const AccountFormValues form = formValues();
    json body = accountBody(form);
    // These starting preferences and the empty recentlyPlayed list are set at sign-up only; an
    // update does not send them, so it leaves them alone.
    body["wantsChatMessages"] = true;
    body["wantsRandomOpponents"] = true;
    body["wantsHomeMessage"] = true;
    body["wantsEmails"] = false;
    body["recentlyPlayed"] = json::array();
    body["deviceType"] = deviceTypeFor(s_.platformName);
    const auto pushId = s_.database.userDefaultsValueForKey(userDefaultKeys::devicePushId);
    // A push id that is missing or empty is replaced by a fixed text, so the field is filled in
    // either case.
    body["devicePushId"] = pushId && !pushId->empty() ? *pushId : std::string("simulator");
    // The request gets its own copy because the callback's capture moves body away. Using body for
    // both arguments could hand createUser an emptied object.
    json sent = body;
    s_.parse.createUser(sent, scope().guard([this, body = std::move(body)](const ParseResponse& answer) mutable {
        signUpAnswered(std::move(body), answer);
    }));
}

// Completes the sign-up. The body that was sent comes along because the new user is put together
// from it plus the objectId and sessionToken of the answer.
void AccountScene::signUpAnswered(json body, const ParseResponse& answer) {
    if (!answer.error.empty()) {
        alert("ERROR!", answer.error);
        return;
    }
    const auto objectId = textOf(answer.response, "objectId");
    // An answer without an error still counts as failed when it has no usable objectId; nothing is
    // stored and no login is tried.
    if (!objectId || objectId->empty()) {
        alert("ERROR!", localize("problemCreatingAccount"));
        return;
    }
    // The id must be in the body before fromJson reads it. The password and session token are then
    // set explicitly on the result.
    body["objectId"] = *objectId;
    StoredUser stored = StoredUser::fromJson(body);
    stored.password = textOf(body, "password");
    stored.sessionToken = textOf(answer.response, "sessionToken");
    s_.database.updateDatabaseWithUser(stored);
    // Taken from the body, not the form, so the login uses the normalized username that was
    // registered.
    const std::string username = textOf(body, "username").value_or("");
    const std::string password = textOf(body, "password").value_or("");
    // The login attaches this password to the new record.
    s_.loginManager.userPassword = password;
    s_.loginManager.loginWithUsernameAndPassword(username, password);
    alert("SUCCESS", localize("accountCreated"));
}

// ---- Update

void AccountScene::update() {
    if (!formPasses()) return;
    // The form is read before the dialog opens, and that snapshot is what gets sent once the
    // password has been entered.
    json body = accountBody(formValues());
    s_.alertViewLogin.show(
        localize("ENTER PASSWORD"), localize("CANCEL"), localize("UPDATE"),
        scope().guard([this, body](const AlertViewLoginEntry& entry) { updateWithPassword(body, entry.text); }), true,
        std::nullopt, scope().guard([this] { s_.loginManager.requestPasswordReset(); }));
}

// Checks the connection, then the username, then the typed password, and sends only if all three
// pass. Each failure leaves the user record as it was.
void AccountScene::updateWithPassword(json body, const std::string& typed) {
    if (!s_.gameManager.internetIsAvailable()) {
        alert("INTERNET CONNECTION", localize("noInternetForAccountAction"));
        return;
    }
    UserRecord& user = s_.user.loggedInUser;
    // An update cannot rename the account. The normalized form value must equal the username held,
    // and on a mismatch the field is set back to it.
    if (textOf(body, "username") != user.username) {
        alert("NOT ALLOWED", localize("usernameWarning"));
        if (auto* f = field("username")) f->field->setText(user.username.value_or(""));
        return;
    }
    // The typed text is compared with the password held in the user record, not with the new one
    // in the form. With no password held, every entry is refused.
    if (!user.password || typed != *user.password) {
        s_.alertView.show(localize("INCORRECT PASSWORD"), localize("incorrect password message"), localize("RESET"),
                          localize("OK"), scope().guard([this](const platform::ButtonEvent&) {
                              s_.loginManager.requestPasswordReset();
                          }));
        return;
    }
    user.repeatPassword.reset();
    // The removal instruction goes into this copy only. The body passed to updateAnswered then
    // still has no e-mail, which is how the local record learns that the address is gone.
    json sent = body;
    // A cleared address is removed from the account.
    if (!sent.contains("email") && user.email && !user.email->empty()) sent["email"] = {{"__op", "Delete"}};
    s_.parse.updateUser(user.objectId.value_or(""), sent,
                        scope().guard([this, body](const ParseResponse& answer) { updateAnswered(body, answer); }));
}

void AccountScene::updateAnswered(const json& body, const ParseResponse& answer) {
    if (!answer.error.empty()) {
        // With code 7 the title is the localized "ERROR" followed by ": 7"; without a code it ends
        // in "!".
        const std::string title =
            localize("ERROR") + (answer.code ? ": " + std::to_string(*answer.code) : std::string("!"));
        s_.alertView.show(title, answer.error, std::nullopt, localize("OK"));
        return;
    }
    // The updatedAt text is taken as the sign that the write happened. Without it the local record
    // stays unchanged.
    if (!textOf(answer.response, "updatedAt")) {
        alert("ERROR!", localize("problem updating"));
        return;
    }
    UserRecord& user = s_.user.loggedInUser;
    // Both copies of each value are set, because the form fills its repeat fields from the repeat
    // values. A body without e-mail makes both addresses nullopt.
    user.password = user.repeatPassword = textOf(body, "password");
    user.email = user.repeatEmail = textOf(body, "email");
    // A password write ends the session it was sent with and the answer carries the new
    // one; without it every later request would be refused as a bad session.
    if (const auto token = textOf(answer.response, "sessionToken"); token && !token->empty()) {
        s_.parse.setSessionToken(*token);
        user.sessionToken = *token;
    }
    // Saved after the record has its new password and token, so the stored copy matches the
    // session now in use.
    StoredUser stored = StoredUser::fromJson(user.toJson());
    stored.password = user.password;
    stored.sessionToken = user.sessionToken;
    s_.database.updateDatabaseWithUser(stored);
    fillFormFromUser(user);
    refreshForLoginState();
    s_.user.updateSearchArrays();
    alert("SUCCESS", localize("updated successfully"));
}

// ---- Deletion

void AccountScene::askToDelete() {
    // Two dialogs in a row: the empty callback belongs to NO, and YES opens the password dialog,
    // whose entry leads to deleteWithPassword.
    s_.alertView.show(localize("DELETE ACCOUNT?"), localize("delete warning"), localize("NO"), localize("YES"), {},
                      scope().guard([this](const platform::ButtonEvent&) {
                          s_.alertViewLogin.show(
                              localize("ENTER PASSWORD"), localize("CANCEL"), localize("DELETE"),
                              scope().guard([this](const AlertViewLoginEntry& e) { deleteWithPassword(e.text); }), true,
                              std::nullopt, scope().guard([this] { s_.loginManager.requestPasswordReset(); }));
                      }));
}

void AccountScene::deleteWithPassword(const std::string& typed) {
    if (!s_.gameManager.internetIsAvailable()) {
        alert("INTERNET CONNECTION", localize("noInternetForAccountAction"));
        return;
    }
    const UserRecord& user = s_.user.loggedInUser;
    // The same exact comparison as for an update, but a mismatch here gives a plain alert without
    // the reset button.
    if (!user.password || typed != *user.password) {
        alert("ERROR!", localize("Incorrect Password"));
        return;
    }
    deleteAccount();
}

void AccountScene::deleteAccount() {
    // Blocks a second deletion while one is under way. The flag is released in deletionAnswered,
    // on success and on failure.
    if (deleting_) return;
    deleting_ = true;
    const UserRecord& user = s_.user.loggedInUser;
    if (user.devicePushId && !user.devicePushId->empty())
        s_.parse.updateInstallation(*user.devicePushId, json{{"channels", json::array({"Account_Deleted"})}});

    // Only online matches that are still going are resigned: a finished match gains no
    // second winner. Each resignation needs the session and the list, which the deletion's
    // answer clears, so the deletion goes out once every resignation has answered.
    std::vector<MatchState> toResign;
    for (const auto& [id, match] : s_.gameManager.listOfMatches)
        if (match.matchType == turnBasedPlay && !match.matchOver) toResign.push_back(match);
    // The callbacks share one counter through the pointer. It holds the full count before the
    // first resignation starts, so a callback that runs at once cannot reach zero early. With
    // three matches it goes 2, 1, 0 and the third sends the deletion.
    auto remaining = std::make_shared<std::size_t>(toResign.size());
    std::function<void()> sendDeletion = scope().guard([this] {
        const std::string objectId = s_.user.loggedInUser.objectId.value_or("");
        s_.parse.deleteUser(objectId, scope().guard([this](const ParseResponse& a) { deletionAnswered(a); }));
    });
    // With nothing to resign, or no function to resign with, no callback would ever count down, so
    // the deletion is sent directly.
    if (toResign.empty() || !s_.resignFromMatch) {
        sendDeletion();
        return;
    }
    for (const MatchState& match : toResign)
        s_.resignFromMatch(match, [remaining, sendDeletion] {
            // The test for more than zero keeps the unsigned counter from wrapping and the
            // deletion from going out twice if a callback runs once too often.
            if (*remaining > 0 && --*remaining == 0) sendDeletion();
        });
}

void AccountScene::deletionAnswered(const ParseResponse& answer) {
    // Released before the error check, so that the user can try again after a failure.
    deleting_ = false;
    if (!answer.error.empty()) {
        // The resignations and the installation's channel stay as they were sent.
        alert("FAILED TO DELETE", localize("problem deleting"));
        return;
    }
    // The callback handles what the user sees: the form, the buttons, the event and the final
    // alert. The stored user, the session token and the match list are cleared by the lines after
    // this call, and the token is still held when logout is called.
    s_.user.logout(scope().guard([this] {
        clearForm();
        refreshForLoginState();
        s_.ui.events.dispatchEvent(platform::Event(LoginManager::loggedInUserWasUpdated));
        alert("ACCOUNT DELETED", localize("permanently deleted"));
    }));
    s_.database.userDefaultsRemoveValueWithKey(userDefaultKeys::loggedInUser);
    s_.parse.clearSessionToken();
    s_.gameManager.clearListOfMatches();
}

}  // namespace wd

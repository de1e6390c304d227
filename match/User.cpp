/*
 * Turns backend user objects into records and sends changes of the logged-in user back as partial
 * updates. A fresh record passes through newWithResponse, which cleans it and has its statistics
 * checked; storing it in loggedInUser is left to the caller. Most later writes go through put,
 * which drops them while the record has no objectId. Logout is the one write whose answer matters:
 * the session ends only after it, and logoutSessionPending_ lets the destructor finish that step
 * if the answer has not come.
 */
#include "match/User.h"

#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "match/Parse.h"

namespace wd {

using Json = nlohmann::json;

User::User(Services services) : s_(services) {}

User::~User() {
    if (logoutSessionPending_) s_.parse.logOut(*logoutSessionPending_);
}

bool User::isNoEmailPlaceholder(const std::string& email) const {
    const std::string placeholder =
        HelperMethods::trimTrailingAndLeadingSpacesAndForceLowercase(s_.defaults.noEmailPlaceholderAddress);
    // An empty placeholder matches nothing; otherwise every blank address would count as one.
    return !placeholder.empty() && HelperMethods::trimTrailingAndLeadingSpacesAndForceLowercase(email) == placeholder;
}

std::optional<UserRecord> User::newWithResponse(const Json& backendUser) {
    if (!backendUser.is_object()) return std::nullopt;
    UserRecord record = UserRecord::fromJson(backendUser);
    // Dropped before the copy below, so repeatEmail is empty too.
    if (record.email && isNoEmailPlaceholder(*record.email)) record.email.reset();
    record.repeatEmail = record.email;
    checkForIncorrectValuesForUser(record);
    return record;
}

void User::checkForIncorrectValuesForUser(UserRecord& record) {
    if (!s_.parse.getSessionToken() || !record.hasObjectId()) return;
    // Tests for a missing value, not for false: a user who turned the message off keeps that
    // choice.
    if (!record.wantsHomeMessage) {
        record.wantsHomeMessage = true;
        s_.parse.updateUser(*record.objectId, Json{{"wantsHomeMessage", true}});
    }
    // Missing counts are 0 and autoResigns is not added: 3 wins, 2 losses and 1 draw give 6. A
    // missing totalGames differs from any sum, even 0, so it is written as well.
    const std::int64_t total =
        record.wins.value_or(0) + record.losses.value_or(0) + record.draws.value_or(0) + record.resigns.value_or(0);
    if (record.totalGames != total) s_.parse.updateUser(*record.objectId, Json{{"totalGames", total}});
}

void User::put(Json fields) {
    if (!loggedInUser.hasObjectId()) return;
    s_.parse.updateUser(*loggedInUser.objectId, std::move(fields));
}

void User::logout(std::function<void()> callback) {
    const std::optional<std::string> session = s_.parse.getSessionToken();
    const auto endSession = [this, session] {
        if (session) s_.parse.logOut(*session);
    };
    if (!loggedInUser.hasObjectId()) {
        endSession();
        return;
    }
    logoutSessionPending_ = session;
    const auto write = s_.parse.updateUser(
        *loggedInUser.objectId, Json{{"deviceType", ""}, {"devicePushId", ""}},
        scope_.guard([this, endSession, callback = std::move(callback)](const ParseResponse&) {
            // Reset first, so the destructor does not end the same session a second time.
            logoutSessionPending_.reset();
            endSession();
            // Emptied before the callback, which therefore already sees nobody logged in.
            loggedInUser = UserRecord{};
            if (callback) callback();
        }));
    s_.parse.finishBeforeClosing(write);
}

void User::updateUsersDeviceId() {
    if (!loggedInUser.hasObjectId()) return;
    const auto pushId = s_.database.userDefaultsValueForKey(userDefaultKeys::devicePushId);
    const auto deviceType = s_.database.userDefaultsValueForKey(userDefaultKeys::deviceType);
    loggedInUser.devicePushId = pushId;
    Json fields{{"version", s_.defaults.wendrakeVersionNumber}};
    if (deviceType) fields["deviceType"] = *deviceType;
    if (pushId) fields["devicePushId"] = *pushId;
    put(std::move(fields));
}

void User::updateSearchArrays() {
    const auto prefixes = [](const std::optional<std::string>& text) {
        // A missing text gives an empty list that is still sent, replacing the prefixes stored
        // before.
        return text ? HelperMethods::searchStringArrayFromString(*text) : std::vector<std::string>{};
    };
    put(Json{{"usernameArray", prefixes(loggedInUser.username)}, {"emailArray", prefixes(loggedInUser.email)}});
}

void User::updateRecentlyPlayed() {
    if (!loggedInUser.recentlyPlayed) return;
    put(Json{{"recentlyPlayed", *loggedInUser.recentlyPlayed}});
}

void User::recordResignationOnServer(const std::string& matchObjectId) {
    if (!loggedInUser.hasObjectId()) return;
    // Sends an increment, not a total; the counts in loggedInUser stay as they are.
    s_.parse.run("incrementStats", Json{{"objectId", *loggedInUser.objectId},
                                        {"propertyToIncrement", "resigns"},
                                        {"incrementTotalGames", true},
                                        {"incrementBy", 1},
                                        {"matchObjectId", matchObjectId}});
}

}  // namespace wd

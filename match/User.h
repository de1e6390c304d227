#pragma once
// The logged-in user's record (User.loggedInUser) and the writes the device makes to it on
// the backend: device ids, search arrays, recently played, the resignation count and the
// logout. One instance, owned by the application. The answers of these writes are not used,
// except by logout.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "match/UserRecord.h"
#include "platform/Scope.h"

namespace wd {

class DatabaseManager;
class Defaults;
class Parse;

class User {
public:
    struct Services {
        Parse& parse;
        DatabaseManager& database;  // the user defaults devicePushId and deviceType
        const Defaults& defaults;   // the version and the no-e-mail placeholder address
    };

    explicit User(Services services);
    // A logout whose device-id write has not been answered yet still ends its session.
    ~User();
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    // Never absent: the empty record when nobody is logged in.
    UserRecord loggedInUser;

    // The backend object as a record: the placeholder e-mail dropped, repeatEmail = email,
    // then checked and repaired; none for anything but an object.
    [[nodiscard]] std::optional<UserRecord> newWithResponse(const nlohmann::json& backendUser);
    // With a session token and an objectId: a missing wantsHomeMessage becomes true (here and
    // on the backend); a totalGames that is not wins + losses + draws + resigns is rewritten
    // on the backend only.
    void checkForIncorrectValuesForUser(UserRecord& record);
    // With an objectId: empties deviceType and devicePushId on the backend; on the answer,
    // whatever it is, empties the record and calls back. The session held at the call is
    // then ended on the backend, so its token stops working; when the game closes before
    // the write is answered, the session is ended at once as it closes.
    void logout(std::function<void()> callback);
    // With an objectId: the stored push id to the record, and the device ids and version to the backend.
    void updateUsersDeviceId();
    // With an objectId: the search prefixes of the username and the e-mail to the backend.
    void updateSearchArrays();
    // With an objectId and a recentlyPlayed list: that list to the backend.
    void updateRecentlyPlayed();
    // With an objectId: one more resignation (and game) through incrementStats, for the
    // match the user has just left.
    void recordResignationOnServer(const std::string& matchObjectId);

    // Is the address the one stored for an account made without e-mail?
    [[nodiscard]] bool isNoEmailPlaceholder(const std::string& email) const;

private:
    void put(nlohmann::json fields);

    Services s_;
    // The session of a logout whose device-id write is still unanswered.
    std::optional<std::string> logoutSessionPending_;
    platform::Scope scope_;
};

}  // namespace wd

#pragma once
// The backend user object ("users") and its copy on the device, User.loggedInUser. A field
// without a value is one the record does not carry; fields this version does not know are
// kept in `extra`. The password and the session token live on the device only in memory
// and in the secure storage: toJson never carries them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace wd {

struct UserRecord {
    std::optional<std::string> objectId;
    std::optional<std::string> username;
    std::optional<std::string> email;
    std::optional<std::string> password;      // device only
    std::optional<std::string> sessionToken;  // device only
    std::optional<std::string> deviceType;
    std::optional<std::string> devicePushId;
    std::optional<std::string> version;
    std::optional<bool> wantsChatMessages, wantsRandomOpponents, wantsHomeMessage, wantsEmails;
    std::optional<std::vector<std::string>> recentlyPlayed;  // newest first
    std::optional<std::vector<std::string>> usernameArray, emailArray;
    std::optional<bool> isKickstarter;
    std::optional<std::int64_t> wins, losses, draws, resigns, autoResigns, totalGames;
    std::optional<std::string> repeatEmail, repeatPassword;  // the account form's repeat fields
    std::optional<std::string> createdAt, updatedAt;
    nlohmann::json extra;  // fields this version does not know (null when none)

    // A record read from any JSON; a non-object gives the empty record.
    [[nodiscard]] static UserRecord fromJson(const nlohmann::json& j);
    // Everything but the password, the session token and the two repeat fields.
    [[nodiscard]] nlohmann::json toJson() const;

    // Somebody is logged in: the record has a username (what screens test).
    [[nodiscard]] bool isLoggedIn() const { return username.has_value() && !username->empty(); }
    // The record names a backend user (what the device's writes need).
    [[nodiscard]] bool hasObjectId() const { return objectId.has_value() && !objectId->empty(); }

    friend bool operator==(const UserRecord&, const UserRecord&) = default;
};

}  // namespace wd

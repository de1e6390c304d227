/*
 * Builds the JSON conditions for finding users and turns the answered lists into user records. The
 * functions keep no state, so a result depends on the arguments alone.
 */
#include "ui/AddPlayerQueries.h"

#include "core/HelperMethods.h"

namespace wd {

using Json = nlohmann::json;

std::string searchTextFromInput(std::string_view typed) {
    return HelperMethods::trimTrailingAndLeadingSpacesAndForceLowercase(typed);
}

// The text is compared as given, so it should have passed through searchTextFromInput first.
Json userSearchWhere(const std::string& text) {
    return Json{{"$or", Json::array({Json{{"username", text}}, Json{{"email", text}},
                                     Json{{"usernameArray", Json{{"$in", Json::array({text})}}}},
                                     Json{{"emailArray", Json{{"$in", Json::array({text})}}}}})}};
}

// With no ids the "$or" array comes out empty.
Json recentlyPlayedWhere(const std::vector<std::string>& ids) {
    Json either = Json::array();
    for (const std::string& id : ids) either.push_back(Json{{"objectId", id}});
    return Json{{"$or", either}};
}

std::vector<UserRecord> usersFromList(const Json& list) {
    std::vector<UserRecord> out;
    if (!list.is_array()) return out;
    for (const Json& j : list)
        if (j.is_object()) out.push_back(UserRecord::fromJson(j));
    return out;
}

std::vector<UserRecord> eligibleRandomPlayers(const Json& list, const std::optional<std::string>& loggedInUsername,
                                              int maximum) {
    std::vector<UserRecord> out;
    if (!loggedInUsername || loggedInUsername->empty()) return out;
    for (UserRecord& u : usersFromList(list)) {
        // Counts accepted users, not those looked at; a maximum of 0 or less gives none.
        if (static_cast<int>(out.size()) >= maximum) break;
        // A missing flag counts as not wanting random opponents.
        if (!u.wantsRandomOpponents.value_or(false)) continue;
        if (!u.username || u.username->empty() || *u.username == *loggedInUsername) continue;
        out.push_back(std::move(u));
    }
    return out;
}

}  // namespace wd

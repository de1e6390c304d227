#pragma once
// The opponent finder's questions to the backend and how it reads the answers: the name or
// e-mail search, the recently played opponents and the filter on the random players.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "match/UserRecord.h"

namespace wd {

// The search text as it is shown and sent: white space off both ends, lower case.
[[nodiscard]] std::string searchTextFromInput(std::string_view typed);
// {"$or": [username, email, usernameArray $in, emailArray $in]} for the text.
[[nodiscard]] nlohmann::json userSearchWhere(const std::string& text);
// {"$or": [{"objectId": id}, ...]}.
[[nodiscard]] nlohmann::json recentlyPlayedWhere(const std::vector<std::string>& ids);
// The user records of an answer's list; anything that is no list gives none.
[[nodiscard]] std::vector<UserRecord> usersFromList(const nlohmann::json& list);
// Of the random players answered, in their order, those who want random opponents, have a
// username and are not the logged-in user, at most `maximum`; nobody logged in: none.
[[nodiscard]] std::vector<UserRecord> eligibleRandomPlayers(const nlohmann::json& list,
                                                            const std::optional<std::string>& loggedInUsername,
                                                            int maximum);

}  // namespace wd

/*
 * Looks up the users seated in a match with a single query and copies their device type, push id
 * and chat preference into the seats. The match is changed in place through shared ownership, so
 * callers that need the new values should continue in the callback.
 */
#include "match/GameManager.h"
#include "match/JsonFields.h"
#include "match/Parse.h"

namespace wd {

void GameManager::updateDeviceIdsForMatchState(const std::shared_ptr<MatchState>& match,
                                               std::function<void()> callback) {
    using Json = nlohmann::json;
    if (!match) return;
    // The seats in the order Blue, Green, Red, Yellow: the map's own order.
    Json either = Json::array();
    for (const auto& [color, seat] : match->players)
        if (seat.username && !seat.username->empty()) either.push_back(Json{{"username", *seat.username}});
    // With no usernames there is nothing to ask for, so the callback runs at once and no request
    // is made.
    if (either.empty()) {
        if (callback) callback();
        return;
    }
    const Json query{{"where", Json{{"$or", either}}}, {"limit", 4}};
    services().parse.getUsers(query, scope_.guard([match, callback = std::move(callback)](const ParseResponse& r) {
        if (r.succeeded() && r.results.is_array()) {
            for (const Json& user : r.results) {
                const auto username = json_fields::readString(json_fields::member(user, "username"));
                const auto deviceType = json_fields::readString(json_fields::member(user, "deviceType"));
                const auto pushId = json_fields::readString(json_fields::member(user, "devicePushId"));
                // A user record lacking any of these three leaves the seat's earlier device data
                // untouched, so type and push id change together.
                if (!username || !deviceType || !pushId) continue;
                const auto wantsChat = json_fields::readBool(json_fields::member(user, "wantsChatMessages"));
                for (auto& [color, seat] : match->players) {
                    if (seat.username != username) continue;
                    seat.deviceType = deviceType;
                    seat.devicePushId = pushId;
                    // An absent preference keeps the one the seat already has.
                    if (wantsChat) seat.wantsChatMessages = wantsChat;
                }
            }
        }
        // Runs after a failed query too, with the seats unchanged, so a caller is not left
        // waiting.
        if (callback) callback();
    }));
}

}  // namespace wd

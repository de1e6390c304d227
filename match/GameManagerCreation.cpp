// Creating an online match with its chat record, and the opponents it records as recently played.
#include <algorithm>

#include "core/Constants.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "match/GameManager.h"
#include "match/Modals.h"
#include "match/Parse.h"
#include "match/User.h"
#include "platform/ActivityIndicator.h"
#include "platform/Clock.h"

namespace wd {

using Json = nlohmann::json;

// Creates two records in sequence: the chat first, because the match record has to contain the
// chat's id, then the match. The callback runs only after both exist. The match is shared, so the
// caller's object receives the ids and the save time.
void GameManager::createNewOnlineMatchWithMatchState(const std::shared_ptr<MatchState>& match,
                                                     std::function<void(const std::string& objectId)> callback) {
    Services& s = services();
    if (!match) return;
    if (!internetIsAvailable()) {
        s.activityIndicator.setActive(false);
        alertUserNoInternetConnection();
        return;
    }
    // Seats without an id, such as those not yet tied to a user, add nothing to the chat's player
    // list.
    Json ids = Json::array();
    for (const auto& [color, seat] : match->players)
        if (seat.objectId && !seat.objectId->empty()) ids.push_back(*seat.objectId);
    // All four flags start as true because a chat without messages has nothing unread.
    Json chat{{"messages", Json::array()}, {"players", ids},    {"readByBlue", true},
              {"readByGreen", true},       {"readByRed", true}, {"readByYellow", true}};
    s.parse.createObject(
        s.defaults.parseClassInGameChat, chat,
        scope_.guard([this, match, callback = std::move(callback)](const ParseResponse& r) mutable {
            Services& s = services();
            // A failed response gives end() as well, so the tests below can run in order and the
            // value is read only when it is there.
            const auto chatId = r.succeeded() ? r.response.find("objectId") : r.response.end();
            if (!r.succeeded() || chatId == r.response.end() || !chatId->is_string()) {
                s.activityIndicator.setActive(false);
                return;
            }
            // Both fields must be set before toJson, or the new record would lack them.
            match->lastSaved = s.clock.unixTime();
            match->inGameChatObjectId = chatId->get<std::string>();
            Json record = match->toJson();
            record.erase("revision");  // the backend starts it
            s.parse.createObject(
                s.defaults.parseClassGames, record,
                scope_.guard([this, match, callback = std::move(callback)](const ParseResponse& r) {
                    Services& s = services();
                    const auto id = r.succeeded() ? r.response.find("objectId") : r.response.end();
                    if (r.succeeded() && id != r.response.end() && id->is_string()) {
                        match->objectId = id->get<std::string>();
                        // Matches the erased field above: the local copy starts at revision 0 once
                        // the backend has accepted the record.
                        match->revision = 0;
                        if (callback) callback(*match->objectId);
                        return;
                    }
                    s.busyOverlay.hide();
                    s.activityIndicator.setActive(false);
                    s.alerts.show({.title = s.strings.localize("ERROR!"),
                                   .message = r.error,
                                   .positiveActionTitle = s.strings.localize("OK")});
                }));
        }));
    // At once, without waiting for the records.
    addPlayersToRecentlyPlayedForMatchState(*match);
}

// Puts the ids of the other seated players at the front of the user's list, newest first, and then
// passes the list on for updating, even if nothing was added.
void GameManager::addPlayersToRecentlyPlayedForMatchState(const MatchState& match) {
    Services& s = services();
    const auto me = loggedInUsername();
    auto& list = s.user.loggedInUser.recentlyPlayed;
    if (!list) list.emplace();
    // A negative setting would turn into a huge unsigned number and the list would never be cut,
    // so it counts as 0 here.
    const auto limit = static_cast<std::size_t>(std::max(s.defaults.maxNumberOfRecentlyPlayed, 0));
    for (const auto& [color, seat] : match.players) {
        if (!seat.username || seat.username->empty() || seat.username == me) continue;
        if (!seat.objectId || seat.objectId->empty()) continue;
        // A player already listed keeps the old position and is not moved to the front.
        if (std::find(list->begin(), list->end(), *seat.objectId) != list->end()) continue;
        list->insert(list->begin(), *seat.objectId);
        // One insertion needs at most one removal: with a limit of 10, a full list grows to 11 and
        // loses its oldest entry. With a limit of 0 the new entry itself is dropped.
        if (list->size() > limit) list->pop_back();
    }
    s.user.updateRecentlyPlayed();
}

}  // namespace wd

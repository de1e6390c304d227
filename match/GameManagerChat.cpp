/*
 * Reads, extends and marks the chat record that belongs to a match. Sending fetches the record,
 * adds the message to the local copy, tells the listener, writes only the changed fields to the
 * backend and pushes to the other players once that write has succeeded. Reading hands the fetched
 * record to a callback and refills its player list if that is empty. Marking as read sets one
 * flag, both in the caller's chat and on the backend.
 */
#include <algorithm>

#include "core/Constants.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "core/Utf8.h"
#include "match/GameManager.h"
#include "match/GameNumberRules.h"
#include "match/Parse.h"
#include "platform/Clock.h"

namespace wd {

using Json = nlohmann::json;

namespace {

bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// The ids of the seats that have one, in turn order.
std::vector<std::string> seatedIds(const MatchState& match) {
    std::vector<std::string> ids;
    for (const std::string& color : allColors)
        if (const MatchPlayer* seat = match.player(color); seat && hasText(seat->objectId))
            ids.push_back(*seat->objectId);
    return ids;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void GameManager::getChatHistoryForMatchState(const MatchState& match, ChatCallback callback) {
    Services& s = services();
    // Only online matches are stopped here; for other match types the fetch is tried without
    // asking about the connection.
    if (match.matchType == turnBasedPlay && !internetIsAvailable()) {
        alertUserNoInternetConnection();
        return;
    }
    // Without a chat id the callback is not called at all, unlike after a failed fetch, where it
    // gets an empty optional.
    if (!hasText(match.inGameChatObjectId)) return;
    s.parse.getObject(s.defaults.parseClassInGameChat, *match.inGameChatObjectId,
                      scope_.guard([this, match, callback = std::move(callback)](const ParseResponse& r) {
                          const auto chat = r.succeeded() ? InGameChat::fromJson(r.response) : std::nullopt;
                          // The refill runs on its own requests, so the callback below still
                          // receives the chat with its empty player list.
                          if (chat && chat->players.empty()) updatePlayersForInGameChatForMatchState(match);
                          if (callback) callback(chat);
                      }));
}

void GameManager::updateChatHistoryAndForwardLatestMessageToOtherPlayersForMatchState(const MatchState& match,
                                                                                     std::string_view text) {
    Services& s = services();
    if (!internetIsAvailable()) {
        alertUserNoInternetConnection();
        return;
    }
    if (!hasText(match.inGameChatObjectId)) return;
    // Shortened once, up front, so that the stored message, the listener's copy and the push all
    // carry the same text.
    const std::string message = utf8Prefix(text, s.defaults.maxChatMessageeLength);
    // A shared copy, because the callbacks run after the caller's reference may have gone. The
    // device id lookup fills this copy while the chat is fetched and updated, and the push uses
    // what has arrived by then.
    auto seats = std::make_shared<MatchState>(match);
    updateDeviceIdsForMatchState(seats);
    const std::string chatId = *match.inGameChatObjectId;
    s.parse.getObject(
        s.defaults.parseClassInGameChat, chatId, scope_.guard([this, seats, chatId, message](const ParseResponse& r) {
            auto chat = r.succeeded() ? InGameChat::fromJson(r.response) : std::nullopt;
            if (!chat) return;
            Services& s = services();
            const std::string sender = loggedInUsername().value_or("");
            const InGameChatMessage sent{.unixTime = s.clock.unixTime(), .sender = sender, .messageText = message};
            // This changes the local copy only, so the listener can show the message before the
            // backend has confirmed it.
            chat->messages.push_back(sent);
            if (newMessageWasAddedToTheChatHistory) newMessageWasAddedToTheChatHistory(*chat);

            // Only what this message changes: the backend appends it to what is there now, so a
            // message another player sent meanwhile stays.
            Json change{{"messages", Json{{"__op", "Add"}, {"objects", Json::array({sent.toJson()})}}}};
            for (const auto& [color, seat] : seats->players) {
                const std::string flag = InGameChat::readFlagField(color);
                if (!hasText(seat.username) || flag.empty()) continue;
                // Only the sender's flag becomes true. If Blue writes to Green and Red, Blue's
                // flag is set to true and the other two to false, which marks the chat as unread
                // for them. Seats without a username are left out of the change.
                const bool read = *seat.username == sender;
                chat->readBy[color] = read;
                change[flag] = read;
            }
            s.parse.updateObject(s.defaults.parseClassInGameChat, chatId, change,
                                 scope_.guard([this, seats, chat = *chat, sender, message](const ParseResponse& r) {
                                     // No push goes out for a message the backend did not store.
                                     // The chat is captured by value because the outer callback's
                                     // copy is gone by then.
                                     if (r.succeeded()) pushChatMessage(*seats, chat, sender, message);
                                 }));
        }));
}

// Sends one push for each seat that passes all the filters. The player list comes from the chat
// record, while the device data and the chat preference come from the match's seats.
void GameManager::pushChatMessage(const MatchState& match, const InGameChat& chat, const std::string& sender,
                                  const std::string& text) {
    Services& s = services();
    const std::string alert = formatText(s.strings.localize("%s says: %s"), {sender, text});
    for (const auto& [color, seat] : match.players) {
        if (!hasText(seat.username) || *seat.username == sender) continue;
        if (!hasText(seat.objectId) || !contains(chat.players, *seat.objectId)) continue;
        // The preference is optional, and an unset value differs from true, so a player whose
        // setting is unknown gets no push.
        if (seat.wantsChatMessages != true) continue;
        sendPushMessageToDeviceWithDeviceTypeAndDeviceIdForMatchObjectID(alert, seat.deviceType, seat.devicePushId,
                                                                         match.objectId,
                                                                         s.strings.localize("chatAlertTitle"), true,
                                                                         std::nullopt, MoveKind::chat);
    }
}

void GameManager::markInGameChatAsReadForMatchState(InGameChat& chat, const MatchState& match) {
    Services& s = services();
    if (!internetIsAvailable()) {
        alertUserNoInternetConnection();
        return;
    }
    const auto color = theLoggedInPlayerColor(match, loggedInUsername());
    // The chat's own id takes precedence; the match's id is the fallback for a chat that carries
    // none.
    const std::optional<std::string> chatId = hasText(chat.objectId) ? chat.objectId : match.inGameChatObjectId;
    if (!color || !hasText(chatId)) return;
    // Set locally without waiting for the backend, so the caller's chat counts as read at once.
    chat.readBy[*color] = true;
    // The reader's own flag alone: the messages and the other flags stay as the backend has them.
    s.parse.updateObject(s.defaults.parseClassInGameChat, *chatId, Json{{InGameChat::readFlagField(*color), true}});
}

void GameManager::updatePlayersForInGameChatForMatchState(const MatchState& match) {
    Services& s = services();
    if (!hasText(match.inGameChatObjectId)) return;
    const std::string chatId = *match.inGameChatObjectId;
    // Collected before the request, so the callback needs only the ids and not the match. The
    // update then replaces the whole player list, and it is skipped if the record could not be
    // fetched.
    const std::vector<std::string> ids = seatedIds(match);
    s.parse.getObject(s.defaults.parseClassInGameChat, chatId, scope_.guard([this, chatId, ids](const ParseResponse& r) {
                          if (!r.succeeded()) return;
                          Services& s = services();
                          s.parse.updateObject(s.defaults.parseClassInGameChat, chatId, Json{{"players", ids}});
                      }));
}

}  // namespace wd

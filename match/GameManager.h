#pragma once
// The match manager: fetches, creates, saves, advances, resigns, declines, deletes and
// expires matches, sends the pushes, keeps the chat records, counts the icon badge and
// answers whether the device is online. One instance, owned by the application. Its
// operations are written in one file per concern (GameManagerTurns.cpp,
// GameManagerPushes.cpp, GameManagerChat.cpp, GameManagerBadge.cpp, ...).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "match/InGameChat.h"
#include "match/MatchState.h"
#include "platform/Scope.h"

namespace platform {
class Clock;
class Connectivity;
class EventBus;
class TimerService;
}  // namespace platform

namespace wd {

class AlertPresenter;
class DatabaseManager;
class Defaults;
class LocalizedStrings;
class Parse;
class User;
struct AppState;

class GameManager {
public:
    struct Services {
        Parse& parse;
        DatabaseManager& database;
        const Defaults& defaults;
        const LocalizedStrings& strings;
        const platform::Clock& clock;
        platform::TimerService& timers;
        platform::EventBus& events;
        AppState& appState;
        User& user;
        AlertPresenter& alerts;
        platform::Connectivity& connectivity;
        // Android's way: every question is a TCP test; elsewhere the reachability report answers.
        bool testsConnectionByTcp = false;
    };

    // The app-wide event raised after every change of the list of matches.
    static constexpr const char* matchListsWereUpdated = "matchListsWereUpdated";
    static constexpr const char* pushSound = "magic.wav";

    // A manager without services knows only the rules that need none (the turn order).
    GameManager() = default;
    explicit GameManager(Services services);
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // ---- Turns
    // The colour that moves after the current game's currentPlayerColor: the first seated
    // colour of the cycle Red → Yellow → Blue → Green after it; never that colour itself,
    // none when no other colour is seated or the current colour is no colour.
    // `loggedInUsername` picks the current game online (none: nobody logged in).
    [[nodiscard]] std::optional<std::string> nextPlayerColorForMatchState(
        const MatchState& match, const std::optional<std::string>& loggedInUsername) const;

    // ---- The list of matches: match objectId -> match, online and pass-and-play together
    std::map<std::string, MatchState> listOfMatches;
    // Empties the list and raises matchListsWereUpdated.
    void clearListOfMatches();

    // ---- Push ids
    // Copies each seat's deviceType, devicePushId (and wantsChatMessages) from the users
    // with the seats' usernames into the shared record; the callback runs when the query
    // has ended, whatever its outcome.
    void updateDeviceIdsForMatchState(const std::shared_ptr<MatchState>& match, std::function<void()> callback = {});

    // ---- Pushes: every push goes through the backend function sendPush, which checks the
    // sender and raises the recipient's badge.
    // Nothing for an empty device type, a missing or empty installation id or a missing
    // match id. recordAsLastSent writes the message as the match's lastSentPushMessage.
    void sendPushMessageToDeviceWithDeviceTypeAndDeviceIdForMatchObjectID(
        const std::string& message, const std::optional<std::string>& deviceType,
        const std::optional<std::string>& devicePushId, const std::optional<std::string>& matchObjectId,
        const std::optional<std::string>& alertTitle, bool recordAsLastSent,
        std::optional<int> numberOfWordsOnBoard);
    // Challenges every other seated player, Defaults.challengePushMessageDelay after the
    // call, with the push ids the list of matches holds for the match by then.
    void sendChallengePushMessagesForMatchState(const MatchState& match);
    // The usernames of the seats other than `color`, in turn order: "A", "A and B", "A, B and C".
    [[nodiscard]] std::string challengePlayerStringExcludingPlayerWithColor(const MatchState& match,
                                                                            const std::string& color) const;

    // ---- Chat records
    using ChatCallback = std::function<void(const std::optional<InGameChat>& chat)>;
    // Online and offline: the no-internet alert and no callback. Without a chat id nothing;
    // otherwise the record, or none when the read failed.
    void getChatHistoryForMatchState(const MatchState& match, ChatCallback callback);
    // Appends the text (cut to Defaults.maxChatMessageeLength bytes on a character boundary)
    // with the backend's atomic add, so a message written at the same moment by another
    // player is kept too; then pushes it to the other players who want chat pushes.
    void updateChatHistoryAndForwardLatestMessageToOtherPlayersForMatchState(const MatchState& match,
                                                                             std::string_view text);
    // Sets the reader's flag on the record and writes that flag alone.
    void markInGameChatAsReadForMatchState(InGameChat& chat, const MatchState& match);
    // Writes the ids of the match's seated players as the chat's players.
    void updatePlayersForInGameChatForMatchState(const MatchState& match);
    // Called with the record as soon as a sent message has been appended, before it is saved.
    std::function<void(const InGameChat& chat)> newMessageWasAddedToTheChatHistory;

    // ---- Icon badge
    // At most once per Defaults.matchRefreshTimeLimit seconds: AppState.iconBadge becomes the
    // number of online matches that need the user, and the device's installation hears it.
    void updateIconBadge();

    // ---- Connectivity
    // The last reachability the platform reported; true until it reports.
    bool internetIsReachable = true;
    [[nodiscard]] bool internetIsAvailable();
    void alertUserNoInternetConnection();

private:
    [[nodiscard]] Services& services();
    [[nodiscard]] std::optional<std::string> loggedInUsername() const;
    void pushChatMessage(const MatchState& match, const InGameChat& chat, const std::string& sender,
                         const std::string& text);

    std::optional<Services> s_;
    platform::Scope scope_;  // declared last: guards every pending answer and timer
};

}  // namespace wd

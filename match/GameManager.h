#pragma once
// The match manager: fetches, creates, saves, advances, resigns, declines, deletes and
// expires matches, sends the pushes, keeps the chat records, counts the icon badge and
// answers whether the device is online. One instance, owned by the application. Its
// operations are written in one file per concern (GameManagerTurns.cpp,
// GameManagerPushes.cpp, GameManagerChat.cpp, GameManagerBadge.cpp, GameManagerSaves.cpp,
// GameManagerMatchList.cpp, GameManagerLeaving.cpp, GameManagerExpiry.cpp, ...).
//
// Saves of an online match carry the revision of the copy they were made from; the backend
// refuses one whose copy is stale (another device saved meanwhile), and the manager then
// fetches the match and shows that instead. This device's own saves of one match go out one
// at a time (MatchSaveQueue) and build on each other, so only other devices' writes refuse them.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "match/InGameChat.h"
#include "match/MatchSaveQueue.h"
#include "match/MatchState.h"
#include "match/MoveKind.h"
#include "match/TileSaveFields.h"
#include "platform/Scope.h"

namespace platform {
class ActivityIndicator;
class Clock;
class Connectivity;
class EventBus;
class TimerService;
}  // namespace platform

namespace wd {

class AlertPresenter;
class BusyOverlay;
class DatabaseManager;
class HelperMethods;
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
        BusyOverlay& busyOverlay;
        HelperMethods& helperMethods;  // opening the game screen
        platform::ActivityIndicator& activityIndicator;
        // Android's way: every question is a TCP test; elsewhere the reachability report answers.
        bool testsConnectionByTcp = false;
    };

    // The app-wide event raised after every change of the list of matches.
    static constexpr const char* matchListsWereUpdated = "matchListsWereUpdated";
    // Raised (after matchListsWereUpdated) when a fetch of all matches has landed: answered,
    // failed, or not sent for want of a login or a connection; not for a fetch skipped as too soon.
    static constexpr const char* allMatchesWereFetched = "allMatchesWereFetched";
    static constexpr const char* pushSound = "magic.wav";
    // Raised when a save fails or finds no connection; the game screen puts its match back.
    static constexpr const char* updateServerFailed = "updateServerFailed";
    // Field "matchState" (a MatchState): the match the game screen is to show instead.
    static constexpr const char* loadNewMatchFromPlayNowButton = "loadNewMatchFromPlayNowButton";
    static constexpr const char* gameSceneName = "gameScene";
    // Decline and resignation pushes wait this long after the leave started.
    static constexpr platform::Millis leavePushDelay{3000};
    // A deleted pass-and-play match leaves the list this long after the store.
    static constexpr platform::Millis passAndPlayRemovalDelay{500};
    // The backend's code for a save made from a stale copy.
    static constexpr int staleCopyCode = 4090;

    using SaveCallback = std::function<void(bool saved)>;
    using MatchCallback = std::function<void(const MatchState& match)>;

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

    // The first seated colour (in the order of `players`) that starts no game; none when
    // every seated colour starts one.
    [[nodiscard]] std::optional<std::string> playerWithoutAFirstTurnForMatchState(const MatchState& match) const;
    // The colour to move in the current game has no player: the seated colour without a game
    // to start, else the next colour, takes the turn and the first turn of that game. False
    // when there was nothing to repair.
    bool repairEmptyTurnForMatchState(MatchState& match) const;

    // ---- The list of matches: match objectId -> match, online and pass-and-play together
    std::map<std::string, MatchState> listOfMatches;
    // Empties the list and raises matchListsWereUpdated.
    void clearListOfMatches();
    // All the user's online matches from the backend (at most once per
    // Defaults.matchRefreshTimeLimit seconds), reconciled, repaired and checked for expiry,
    // then the pass-and-play matches of the local store; raises matchListsWereUpdated.
    void fetchAllMatchesWithProgressHUD(bool showHUD);
    // loadBoard: opens the match in the game screen (or hands it to the one showing);
    // otherwise refreshes it in the list and calls back with it.
    void fetchMatchStateWithObjectIdAndProgressHUDThenOptionallyLoadPlayingBoard(
        const std::optional<std::string>& objectId, bool showHUD, bool loadBoard, MatchCallback callback = {});
    // The match, reconciled and put into the list (no event); the callback on success only.
    void fetchAndReturnMatchWithNoAction(const std::string& objectId, MatchCallback callback,
                                         std::function<void()> failed = {});
    // racksSaved and the user's challengeAccepted from the device's row when it has them
    // (else the row takes the match's); the row's currentGameNo only grows.
    MatchState& syncMatchMetaDataWithMatchState(MatchState& match);

    // ---- Time to move, from lastSaved, in whole seconds
    [[nodiscard]] std::int64_t numberOfSecondsLeftToMoveForMatchState(const MatchState& match) const;
    // "5d left", "22h 59m left", "time's up", ... (localised).
    [[nodiscard]] std::string timeLeftToMoveForMatchState(const MatchState& match) const;

    // ---- Creation and saves
    // Creates the chat record, then the match; callback(objectId) once both exist.
    void createNewOnlineMatchWithMatchState(const std::shared_ptr<MatchState>& match,
                                            std::function<void(const std::string& objectId)> callback);
    // The other seated players to the front of the user's recentlyPlayed (at most
    // Defaults.maxNumberOfRecentlyPlayed), then written to the backend.
    void addPlayersToRecentlyPlayedForMatchState(const MatchState& match);
    // Saves a move: the tiles' places into the current game, the whole record online (the
    // callback says whether it landed) or into the local store (no callback). The record is
    // the caller's own copy: its push ids are refreshed and its revision moves on in place.
    void updateMatchWithAllLetterTilesForMatchState(TilesForSave tiles, const std::shared_ptr<MatchState>& match,
                                                    bool isAdvancing, SaveCallback callback = {});
    // A plain save of the record, as the move save without the tiles and the challenges.
    void updateMatchState(const std::shared_ptr<MatchState>& match, bool isAdvancing, SaveCallback callback = {});
    // The user moves on to the next game of an online match whose current game is over; the
    // hook below reports success.
    void advanceToNextOnlineGameForMatchStateWithTiles(const MatchState& match, TilesForSave tiles);
    // Called with the saved match when a save made with the advance flag has landed.
    std::function<void(const MatchState& match)> finishedAdvancingToNextGameAndReturnedMatchState;

    // ---- Leaving and expiry
    // Online: fetches the match, removes the user's game and seat, saves, and once that has
    // landed pushes the decline to the other players. Never for a finished match.
    void declineInvitationToPlayMatchWithObjectId(const std::string& objectId, std::optional<int> rowIndex);
    // As the decline, with a win for a sole remaining player and the resignation counted.
    // `finished` (optional) hears whether the resignation landed; a finished match counts as
    // left.
    void resignFromMatchWithMatchStateAndProgressHUD(const MatchState& match, bool showHUD,
                                                     std::function<void(bool landed)> finished = {});
    // Leaves the listed match: clears the user's id (and with removePlayer the seat), ends it
    // when one player is left (awardWin: that player wins), deletes it when nobody is left.
    // A pass-and-play match is removed from the local store and, 500 ms later, from the list.
    void deleteMatchWithObjectIdFromRowIndexAndRemovePlayer(const std::string& objectId, std::optional<int> rowIndex,
                                                            bool removePlayer, bool awardWin);
    // Removes the game the leaving colour would start, when that game is not yet in play.
    void removeAGameFromMatchStateWithResigningPlayer(MatchState& match, const std::string& leavingColor) const;
    // The colour id fields that hold a user id.
    [[nodiscard]] int numberOfPlayersLeftInTheMatch(const MatchState& match) const;
    // The id and username of the only player left; none unless exactly one is left.
    [[nodiscard]] std::optional<std::pair<std::string, std::string>> remainingPlayerInMatch(
        const MatchState& match) const;
    // Called with the match id and the row index once a match the user left is gone.
    std::function<void(const std::string& objectId, int rowIndex)> matchWasDeletedWithObjectIdFromRowIndex;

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
        std::optional<int> numberOfWordsOnBoard, std::optional<MoveKind> moveKind = std::nullopt,
        bool gameOver = false);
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
    // How a save is sent when this device's own earlier save of the match lands first.
    using Rebase = MatchSaveQueue::Rebase;
    struct SaveOptions {
        Rebase rebase = Rebase::continuation;
        std::function<void(MatchState&)> change;  // Rebase::reapply: the change to make again
        bool reportFailure = true;                // raise updateServerFailed when it fails
    };
    struct Answer {
        bool landed = false;
        bool stale = false;  // refused: the backend holds a newer copy
    };

    [[nodiscard]] Services& services();
    [[nodiscard]] std::optional<std::string> loggedInUsername() const;
    [[nodiscard]] std::optional<std::string> loggedInUserId() const;

    // The save chain: push-id refresh, the 600 ms wait, then the PUT through the queue.
    void saveMatch(const std::shared_ptr<MatchState>& match, bool isAdvancing, const TilesForSave* tiles,
                   SaveCallback callback, SaveOptions options);
    void rebuildTileInfo(MatchState& match, const TilesForSave& tiles) const;
    void putOnline(const std::shared_ptr<MatchState>& match, SaveOptions options,
                   std::function<void(Answer)> done);
    // A refused stale save: fetch the stored match, put it into the list and show it.
    void showCurrentMatchAfterStaleSave(const std::string& objectId);
    // The move push to the player noted, or to every other player when the kind or the end
    // of a game or the match says so.
    void sendMovePushForMatchState(const MatchState& match, const std::optional<std::string>& colorToMove,
                                   bool toEveryone);
    [[nodiscard]] bool pushGoesToEveryone(const MatchState& match) const;
    void pushToOtherPlayers(const MatchState& match, const std::string& text, const std::string& title,
                            bool record, MoveKind kind);
    void incrementStats(const std::string& userId, const std::string& property, bool totalGames,
                        const std::optional<std::string>& matchObjectId);

    // A fetched match in which the user holds a seat: reconciled, repaired or checked for expiry,
    // then moved into the list.
    void takeFetchedMatchIntoList(MatchState& match, const std::string& username);
    // A save of a repair this device makes on its own (made again on its newer save when one lands first).
    void updateMatchStateInBackground(const std::shared_ptr<MatchState>& match,
                                      std::function<void(MatchState&)> change);
    void mergePassAndPlayMatches();
    void refreshSavesRowGameNumber(MatchState& match);
    void openFetchedMatch(const MatchState& match);

    // Leaving: the user leaves the record (a copy); `done` hears whether it landed.
    void leaveMatch(MatchState match, std::optional<int> rowIndex, bool removePlayer, bool awardWin,
                    std::function<void(bool landed)> done);
    void matchHasLeftTheList(const std::string& objectId, std::optional<int> rowIndex);
    void leaveAfterFetch(const std::string& objectId, std::optional<int> rowIndex, MoveKind kind,
                         std::function<void(bool landed)> finished = {});

    // Expiry: whether the fetched match's player to move has run out of time and is to be
    // handled now; then the expiry itself on a copy, landing before anything is told.
    [[nodiscard]] bool expiryApplies(const MatchState& match) const;
    void expirePlayerToMoveInMatchState(const MatchState& match);

    void pushChatMessage(const MatchState& match, const InGameChat& chat, const std::string& sender,
                         const std::string& text);

    std::optional<Services> s_;
    std::optional<MatchSaveQueue> saves_;  // this device's saves of online matches, one at a time per match
    platform::Scope scope_;  // declared last: guards every pending answer and timer
};

}  // namespace wd

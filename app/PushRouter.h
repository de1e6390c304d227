#pragma once
// The push router: what the game does with a remote push that reached it. The decision is
// a pure function of the push and of what the device knows at that moment (routePush); the
// router carries it out through the app's services: ignore the push, refresh the list of
// matches, quietly refresh the game screen, or show an alert whose "PLAY NOW" opens the
// match. What "PLAY NOW" does is decided when it is pressed (playNowActionFor), so an alert
// that waited in the queue while the player moved to the game screen opens the match there.
//
// The title and the wording follow the kind of the push (custom.moveKind, with
// custom.gameOver for the move that ended a game), never words found in a text that holds
// usernames; only a push without a kind falls back to searching its text.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "match/MoveKind.h"
#include "platform/Scope.h"

namespace platform {
class ActivityIndicator;
class EventBus;
}  // namespace platform

namespace wd {

class AlertPresenter;
class DatabaseManager;
class LocalizedStrings;
struct MatchState;
struct AppState;

// What the router reads from a push's data.
struct IncomingPush {
    std::string text;                          // alert
    std::optional<std::string> matchObjectId;  // custom.matchObjectId
    std::optional<std::string> alertTitle;     // custom.alertTitle, also when empty
    // custom.numberOfWordsOnBoard (a whole number, or one written as text); read only when
    // the push carries an alertTitle, as every match push does.
    std::optional<int> numberOfWordsOnBoard;
    std::optional<MoveKind> moveKind;      // custom.moveKind, when it names a kind
    std::optional<std::string> moveKindText;  // custom.moveKind as sent, when a text
    bool gameOver = false;                 // custom.gameOver: the move ended a game or the match

    // Anything that is not of the expected type counts as missing.
    [[nodiscard]] static IncomingPush fromPayload(const nlohmann::json& data);
};

// What the device knows when the push arrives.
struct PushContext {
    bool matchIsListed = false;             // GameManager.listOfMatches holds the push's match
    std::optional<int> listedWordCount;     // that copy's current game's numberOfWordsOnBoard
    std::string currentSceneName;
    std::optional<std::string> currentlyLoadedMatchObjectId;
    bool movingToNextGame = false;          // userIsCurrentlyMovingToNextGame
    bool loggedIn = false;                  // User.loggedInUser.username is set
    bool playsPushSound = true;             // false on Android
};

struct PushAlert {
    enum class LeftButton { none, playNow, login };
    std::string title;
    std::string message;
    LeftButton left = LeftButton::none;  // the right button is always "OK", doing nothing
    bool operator==(const PushAlert&) const = default;
};

// What to do with a push; a push that is ignored leaves every member as it starts.
struct PushRouting {
    enum class StoredText { keep, store, remove };  // the user defaults currentPushMessage and currentPushMoveKind
    bool fetchAllMatches = false;
    bool playSound = false;
    std::optional<PushAlert> alert;
    StoredText storedText = StoredText::keep;
    bool raiseUpdateVisibleGameBoard = false;
    bool operator==(const PushRouting&) const = default;
};

// The alert's title: a non-empty alertTitle; then by the kind (a word move, swap or pass:
// "GAME OVER" when it ended a game, else "yourTurn"; any other kind "ALERT!"); a push
// without a kind: "yourTurn" when its text holds the word of "played", "swapped", "passed"
// or "moved", "GAME OVER" for "won", "drew" or "drawn", else "ALERT!". Localised.
[[nodiscard]] std::string pushAlertTitle(const IncomingPush& push, const LocalizedStrings& strings);

// The message of the alert on the game screen of another match: a challenge unchanged,
// otherwise the first "You've" lowered and the whole put into "inAnotherMatch".
[[nodiscard]] std::string pushMessageInAnotherMatch(const IncomingPush& push, const LocalizedStrings& strings);

[[nodiscard]] PushRouting routePush(const IncomingPush& push, const PushContext& context,
                                    const LocalizedStrings& strings);

// What "PLAY NOW" does, from the screen showing when it is pressed.
enum class PlayNowAction {
    closeOnly,                   // an advance to the next game is under way
    fetchWithActivityIndicator,  // another screen: the indicator on, the match fetched and opened
    fetchWithBusyOverlay,        // the game screen: fetched with "Updating..." and handed to it
};
[[nodiscard]] PlayNowAction playNowActionFor(const std::string& currentSceneName, bool movingToNextGame);

class PushRouter {
public:
    struct Services {
        const LocalizedStrings& strings;
        AlertPresenter& alerts;
        DatabaseManager& database;
        platform::EventBus& events;
        AppState& appState;
        platform::ActivityIndicator& activityIndicator;
        std::function<std::string()> currentSceneName;
        std::function<std::optional<std::string>()> loggedInUsername;
        // The match the list holds under that id, or null.
        std::function<const MatchState*(const std::string& objectId)> listedMatch;
        // GameManager:fetchAllMatchesWithProgressHUD(false).
        std::function<void()> fetchAllMatches;
        // GameManager:fetchMatchStateWithObjectIdAndProgressHUDThenOptionallyLoadPlayingBoard(id, busyOverlay, true).
        std::function<void(const std::string& objectId, bool busyOverlay)> fetchAndOpenMatch;
        std::function<void()> displayLoginDialog;
        std::function<void()> playPushSound;
        bool playsPushSound = true;  // false on Android
    };

    static constexpr const char* updateVisibleGameBoard = "updateVisibleGameBoard";

    explicit PushRouter(Services services);
    PushRouter(const PushRouter&) = delete;
    PushRouter& operator=(const PushRouter&) = delete;

    // Routes one push (its data: alert, badge, sound, custom).
    void route(const nlohmann::json& data);
    // The alert's "PLAY NOW" for that match, decided now.
    void playNow(const std::string& matchObjectId);

    [[nodiscard]] PushContext contextFor(const IncomingPush& push) const;

private:
    void carryOut(const IncomingPush& push, const PushRouting& routing);

    Services s_;
    platform::Scope scope_;  // declared last: guards the alerts' buttons
};

}  // namespace wd

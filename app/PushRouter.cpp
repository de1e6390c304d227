/*
 * Turns one remote push into an action in four steps. The payload is read into an IncomingPush,
 * contextFor takes a snapshot of the app, routePush combines both into a PushRouting value without
 * side effects, and carryOut acts on that value. A button on a shown alert comes back later
 * through playNow, which reads the scene and the moving flag afresh instead of using the old
 * snapshot. Service functions are tested before they are called, so an unset one just skips its
 * step.
 */
#include "app/PushRouter.h"

#include "core/AppState.h"
#include "core/DatabaseManager.h"
#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "game/screen/GameScene.h"
#include "game/screen/GameSceneLoading.h"
#include "match/GameNumberRules.h"
#include "match/MatchState.h"
#include "match/Modals.h"
#include "platform/ActivityIndicator.h"
#include "platform/EventBus.h"
#include "screens/MatchListScene.h"

namespace wd {
namespace {

using Json = nlohmann::json;

constexpr const char* gameSceneName = GameScene::sceneName;
constexpr const char* matchListSceneName = MatchListScene::sceneName;

// Missing and empty stay distinct: a key that is absent or not a string gives nullopt, while an
// empty string is returned as a value. fromPayload relies on this for alertTitle.
std::optional<std::string> textField(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// A count sent as a number or as its decimal text; anything else (negative, too large, not
// a number) counts as missing.
std::optional<int> countField(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    // A JSON 3.0 is a float, not an integer, so it fails this test and the string test below and
    // counts as missing.
    if (it->is_number_integer()) {
        const auto n = it->get<std::int64_t>();
        // The range is tested on 64 bits before narrowing to int. An unsigned number too large for
        // int64 arrives here as a negative one and is refused as well.
        if (n < 0 || n > 1'000'000) return std::nullopt;
        return static_cast<int>(n);
    }
    if (!it->is_string()) return std::nullopt;
    const std::string& text = it->get_ref<const std::string&>();
    // At most seven digits keeps n below 10,000,000, so the sum below cannot overflow an int.
    if (text.empty() || text.size() > 7) return std::nullopt;
    int n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // For "47" n goes 0, 4, 47. Leading zeros are harmless: "0042" gives 42.
        n = n * 10 + (c - '0');
    }
    return n;
}

// Looks for the localised form of each key, not the key itself, as a case-sensitive substring. The
// first hit ends the search.
bool holds(const std::string& text, const LocalizedStrings& strings, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (text.find(strings.localize(key)) != std::string::npos) return true;
    return false;
}

bool isChallenge(const IncomingPush& push, const LocalizedStrings& strings) {
    // A known kind decides alone, so a "played" push whose text happens to contain the word for
    // "challenged" is not taken for a challenge.
    if (push.moveKind) return *push.moveKind == MoveKind::challenged;
    return holds(push.text, strings, {"challenged"});
}

}  // namespace

IncomingPush IncomingPush::fromPayload(const Json& data) {
    IncomingPush push;
    if (!data.is_object()) return push;
    push.text = textField(data, "alert").value_or("");
    // Without a custom object the push still keeps its text, and routePush then treats it as a
    // general announcement because matchObjectId is empty.
    const auto custom = data.find("custom");
    if (custom == data.end() || !custom->is_object()) return push;
    push.matchObjectId = textField(*custom, "matchObjectId");
    push.alertTitle = textField(*custom, "alertTitle");
    // The test is for presence, not content: an empty alertTitle still lets the count be read,
    // although pushAlertTitle will not use it as a title.
    if (push.alertTitle) push.numberOfWordsOnBoard = countField(*custom, "numberOfWordsOnBoard");
    push.moveKindText = textField(*custom, "moveKind");
    // moveKindText can be set while moveKind stays empty, when the text names no known kind. Title
    // and challenge detection then fall back to searching the push text.
    if (push.moveKindText) push.moveKind = moveKindFromText(*push.moveKindText);
    // Only a real JSON boolean counts; the string "true" leaves gameOver false.
    if (const auto over = custom->find("gameOver"); over != custom->end() && over->is_boolean())
        push.gameOver = over->get<bool>();
    return push;
}

std::string pushAlertTitle(const IncomingPush& push, const LocalizedStrings& strings) {
    if (push.alertTitle && !push.alertTitle->empty()) return *push.alertTitle;
    if (push.moveKind) {
        switch (*push.moveKind) {
            case MoveKind::played:
            case MoveKind::swapped:
            case MoveKind::passed:
                return strings.localize(push.gameOver ? "GAME OVER" : "yourTurn");
            default:
                return strings.localize(push.gameOver ? "GAME OVER" : "ALERT!");
        }
    }
    // The order decides when a text matches both lists: one holding the words for "played" and
    // "won" gets "yourTurn".
    if (holds(push.text, strings, {"played", "swapped", "passed", "moved"})) return strings.localize("yourTurn");
    if (holds(push.text, strings, {"won", "drew", "drawn"})) return strings.localize("GAME OVER");
    return strings.localize("ALERT!");
}

std::string pushMessageInAnotherMatch(const IncomingPush& push, const LocalizedStrings& strings) {
    if (isChallenge(push, strings)) return push.text;
    std::string message = push.text;
    const std::string& upper = strings.localize("You've");
    // An empty search string is found at position 0, and the replace would then insert text at the
    // front of the message, so an empty translation skips this step.
    if (!upper.empty())
        if (const auto at = message.find(upper); at != std::string::npos)
            message.replace(at, upper.size(), strings.localize("you've"));
    // The push text is outside text: it fills the pattern's place, it is never a pattern.
    return formatText(strings.localize("inAnotherMatch"), {message});
}

// The checks run from general to specific, and each return relies on the earlier ones having
// failed. Past the matchIsListed test the push is known to carry a match id and to belong to a
// match in the list.
PushRouting routePush(const IncomingPush& push, const PushContext& context, const LocalizedStrings& strings) {
    PushRouting r;
    // A push without text is ignored entirely, even when it names a match.
    if (push.text.empty()) return r;
    const std::string title = pushAlertTitle(push, strings);
    using Left = PushAlert::LeftButton;

    // No match id means there is nothing to open, so the alert gets only its "OK" button and the
    // list is refreshed whatever the scene.
    if (!push.matchObjectId) {
        r.playSound = context.playsPushSound;
        r.alert = PushAlert{title, push.text, Left::none};
        r.storedText = PushRouting::StoredText::remove;
        r.fetchAllMatches = true;
        return r;
    }
    if (!context.matchIsListed) return r;
    // A push older than the copy this device holds only refreshes the list; a count of 0
    // is never stale.
    if (push.numberOfWordsOnBoard && *push.numberOfWordsOnBoard > 0 && context.listedWordCount &&
        *context.listedWordCount > *push.numberOfWordsOnBoard) {
        // With 12 words in the listed copy, a push saying 10 ends here without sound or alert,
        // while one saying 12 goes on. If either count is unknown the push is not treated as old.
        r.fetchAllMatches = true;
        return r;
    }
    if (context.currentSceneName != gameSceneName) {
        // The refresh is asked for only while the match list is the current scene; on other scenes
        // the alert alone reports the push.
        r.fetchAllMatches = context.currentSceneName == matchListSceneName;
        r.playSound = context.playsPushSound;
        r.alert = PushAlert{title, push.text, context.loggedIn ? Left::playNow : Left::none};
        r.storedText = PushRouting::StoredText::remove;
        return r;
    }
    // The player is already looking at this match, so there is no sound or alert: the text is
    // stored and the board is told to update. While an advance to the next game is under way this
    // is skipped, and the push is announced by an alert below.
    if (context.currentlyLoadedMatchObjectId == push.matchObjectId && !context.movingToNextGame) {
        r.storedText = PushRouting::StoredText::store;
        r.raiseUpdateVisibleGameBoard = true;
        return r;
    }
    // Reached for a different match, or for the loaded one during an advance to the next game.
    // Only a logged-in player gets the "another match" wording; otherwise the text is shown
    // unchanged beside a login button.
    r.playSound = context.playsPushSound;
    r.alert = context.loggedIn ? PushAlert{title, pushMessageInAnotherMatch(push, strings), Left::playNow}
                               : PushAlert{title, push.text, Left::login};
    r.storedText = PushRouting::StoredText::remove;
    return r;
}

PlayNowAction playNowActionFor(const std::string& currentSceneName, bool movingToNextGame) {
    // The moving flag is tested before the scene, so an advance under way blocks the fetch on
    // every screen.
    if (movingToNextGame) return PlayNowAction::closeOnly;
    return currentSceneName == gameSceneName ? PlayNowAction::fetchWithBusyOverlay
                                             : PlayNowAction::fetchWithActivityIndicator;
}

PushRouter::PushRouter(Services services) : s_(std::move(services)) {}

// Collects everything routePush needs, so that the decision itself touches no service. Values are
// copied, except that the listed match is only read here through its pointer and not kept.
PushContext PushRouter::contextFor(const IncomingPush& push) const {
    PushContext c;
    const auto username = s_.loggedInUsername ? s_.loggedInUsername() : std::nullopt;
    if (push.matchObjectId && s_.listedMatch)
        if (const MatchState* match = s_.listedMatch(*push.matchObjectId)) {
            c.matchIsListed = true;
            // A listed match whose current game cannot be found leaves listedWordCount empty,
            // which switches off the staleness test in routePush.
            if (const MatchGame* game = match->game(currentGameNoInt(*match, username)))
                c.listedWordCount = game->numberOfWordsOnBoard;
        }
    c.currentSceneName = s_.currentSceneName ? s_.currentSceneName() : std::string();
    c.currentlyLoadedMatchObjectId = s_.appState.currentlyLoadedMatchObjectId;
    c.movingToNextGame = s_.appState.userIsCurrentlyMovingToNextGame;
    // An empty username counts as logged out, the same as none.
    c.loggedIn = username && !username->empty();
    c.playsPushSound = s_.playsPushSound;
    return c;
}

void PushRouter::route(const Json& data) {
    const IncomingPush push = IncomingPush::fromPayload(data);
    carryOut(push, routePush(push, contextFor(push), s_.strings));
}

// The steps follow a fixed order: stored text, sound, alert, board event, list refresh. The text
// must be written before the event is raised, or a listener that reads it on the event would find
// the previous push's text.
void PushRouter::carryOut(const IncomingPush& push, const PushRouting& routing) {
    switch (routing.storedText) {
        case PushRouting::StoredText::keep:
            break;
        case PushRouting::StoredText::store:
            // The text and its kind go together; a kind this build does not know is not kept.
            s_.database.userDefaultsUpdateValueWithKey(push.text, userDefaultKeys::currentPushMessage);
            if (push.moveKind)
                s_.database.userDefaultsUpdateValueWithKey(std::string(moveKindText(*push.moveKind)),
                                                           currentPushMoveKindKey);
            else
                s_.database.userDefaultsRemoveValueWithKey(std::string(currentPushMoveKindKey));
            break;
        // Both keys go together, so no kind is left behind without its text.
        case PushRouting::StoredText::remove:
            s_.database.userDefaultsRemoveValueWithKey(userDefaultKeys::currentPushMessage);
            s_.database.userDefaultsRemoveValueWithKey(std::string(currentPushMoveKindKey));
            break;
    }
    if (routing.playSound && s_.playPushSound) s_.playPushSound();
    if (routing.alert) {
        const PushAlert& a = *routing.alert;
        AlertPresenter::Alert alert{.title = a.title,
                                    .message = a.message,
                                    .negativeActionTitle = std::nullopt,
                                    .positiveActionTitle = s_.strings.localize("OK")};
        // Left::none matches neither branch, so the alert keeps only "OK".
        if (a.left == PushAlert::LeftButton::playNow && push.matchObjectId) {
            alert.negativeActionTitle = s_.strings.localize("PLAY NOW");
            // The id is copied into the callback because push is a reference that may be gone by
            // the time the button is pressed.
            alert.negativeCallback = scope_.guard([this, id = *push.matchObjectId] { playNow(id); });
        } else if (a.left == PushAlert::LeftButton::login) {
            alert.negativeActionTitle = s_.strings.localize("LOGIN");
            alert.negativeCallback = scope_.guard([this] {
                if (s_.displayLoginDialog) s_.displayLoginDialog();
            });
        }
        s_.alerts.show(std::move(alert));
    }
    if (routing.raiseUpdateVisibleGameBoard) s_.events.dispatchEvent(platform::Event(updateVisibleGameBoard));
    if (routing.fetchAllMatches && s_.fetchAllMatches) s_.fetchAllMatches();
}

// Works from the id alone and looks up the scene at the time of the press. An alert raised on the
// match list but answered on the game screen therefore takes the busy overlay path.
void PushRouter::playNow(const std::string& matchObjectId) {
    const std::string scene = s_.currentSceneName ? s_.currentSceneName() : std::string();
    switch (playNowActionFor(scene, s_.appState.userIsCurrentlyMovingToNextGame)) {
        case PlayNowAction::closeOnly:
            return;
        case PlayNowAction::fetchWithActivityIndicator:
            s_.activityIndicator.setActive(true);
            if (s_.fetchAndOpenMatch) s_.fetchAndOpenMatch(matchObjectId, false);
            return;
        case PlayNowAction::fetchWithBusyOverlay:
            if (s_.fetchAndOpenMatch) s_.fetchAndOpenMatch(matchObjectId, true);
            return;
    }
}

}  // namespace wd

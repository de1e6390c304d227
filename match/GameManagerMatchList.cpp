// The list of matches and everything that reads matches from the backend: all the user's
// matches, one match to open or refresh, and the reconciliation with the device's own row.
#include "core/AppState.h"
#include "core/Constants.h"
#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "match/GameManager.h"
#include "match/GameNumberRules.h"
#include "match/Modals.h"
#include "match/Parse.h"
#include "match/StoredNumbers.h"
#include "match/User.h"
#include "platform/ActivityIndicator.h"
#include "platform/Clock.h"
#include "platform/EventBus.h"
#include "platform/Timers.h"

namespace wd {

using Json = nlohmann::json;

namespace {

// The device's row keeps flags as these words. Reading compares with "true", so other text reads
// as false.
const char* flagText(bool value) { return value ? "true" : "false"; }

// A seat without a username matches nobody.
bool holdsSeat(const MatchState& match, const std::string& username) {
    for (const auto& [color, seat] : match.players)
        if (seat.username == username) return true;
    return false;
}

}  // namespace

// Empties the list in memory and tells the screens. The rows in the device's database stay.
void GameManager::clearListOfMatches() {
    listOfMatches.clear();
    services().events.dispatchEvent(platform::Event(matchListsWereUpdated));
}

// Settles differences between a fetched match and the device's row, in both directions. Where the
// row has a racksSaved or challengeAccepted value it goes into the match; where it has none, the
// match's value goes into the row. The given match is changed in place and returned.
MatchState& GameManager::syncMatchMetaDataWithMatchState(MatchState& match) {
    Services& s = services();
    if (!match.objectId) return match;
    const MatchMetaData row = s.database.metaDataForMatchWithObjectId(*match.objectId);
    const auto me = loggedInUsername();
    // Collects just the columns that must be written, so a row that is already complete causes no
    // write.
    MatchMetaData out;
    const int number = currentGameNoInt(match, me);
    if (MatchGame* game = match.game(number)) {
        if (const auto it = row.find(metaDataColumns::racksSaved); it != row.end())
            game->racksSaved = it->second == "true";
        else
            out[metaDataColumns::racksSaved] = flagText(game->racksSaved);
    }
    const auto color = theLoggedInPlayerColor(match, me);
    if (color && match.players.contains(*color) && match.matchType == turnBasedPlay) {
        MatchPlayer& seat = match.players[*color];
        // An empty row value counts as not accepted, except against a record that says accepted:
        // a challenge once accepted (the creator's from the start) never shows as open again.
        const auto it = row.find(metaDataColumns::challengeAccepted);
        // A row saying "true" turns an unaccepted record into an accepted one. An empty row value
        // beside an accepted record takes the else branch, which writes "true" into the row.
        if (it != row.end() && !(it->second.empty() && seat.challengeAccepted))
            seat.challengeAccepted = it->second == "true";
        else
            out[metaDataColumns::challengeAccepted] = flagText(seat.challengeAccepted);
    }
    const auto stored = row.find(metaDataColumns::currentGameNo);
    const auto rowNumber = stored == row.end() ? std::nullopt : storedNumber(stored->second);
    // The row's number is raised here but not lowered: a match at 3 lifts a row at 2, while a row
    // at 3 stays when the match says 2. refreshSavesRowGameNumber later resolves that second case.
    // A missing or unreadable number is replaced.
    if (!rowNumber || number > *rowNumber) out[metaDataColumns::currentGameNo] = std::to_string(number);
    if (!out.empty() || row.empty()) s.database.updateMetaDataForMatchWithObjectId(out, match.objectId);
    return match;
}

// Adds the matches stored on this device, replacing listed ones with the same id. A stored text
// that cannot be read as a match is skipped.
void GameManager::mergePassAndPlayMatches() {
    for (const auto& [id, stored] : services().database.getAllStoredPassAndPlayMatches())
        if (auto match = MatchState::fromJson(stored)) listOfMatches[id] = std::move(*match);
}

// Reloads the whole list at most once per matchRefreshTimeLimit. The three ways out are: too soon,
// no connection or user, and a backend query whose answer rebuilds the list.
void GameManager::fetchAllMatchesWithProgressHUD(bool showHUD) {
    Services& s = services();
    const std::int64_t now = s.clock.unixTime();
    const auto last = storedNumber(s.database.userDefaultsValueForKey(userDefaultKeys::allMatchesFetchedTimeStamp));
    // With a last fetch at 1000 and a limit of 60, a call at 1059 just announces the list as it
    // is, and one at 1060 fetches. The early way out does not send allMatchesWereFetched.
    if (last && now < *last + s.defaults.matchRefreshTimeLimit) {
        s.events.dispatchEvent(platform::Event(matchListsWereUpdated));
        return;
    }
    // Stamped before the request, so a failed or offline attempt also starts the waiting time.
    s.database.userDefaultsUpdateValueWithKey(std::to_string(now), userDefaultKeys::allMatchesFetchedTimeStamp);
    if (showHUD) s.busyOverlay.showWithMessage(s.strings.localize("Updating..."));

    const auto me = loggedInUsername();
    const auto myId = loggedInUserId();
    if (!internetIsAvailable() || !me || !myId) {
        // The list is not cleared here, so online matches already in it stay visible beside the
        // local ones.
        mergePassAndPlayMatches();
        s.events.dispatchEvent(platform::Event(matchListsWereUpdated));
        s.events.dispatchEvent(platform::Event(allMatchesWereFetched));
        return;
    }
    // The user may hold any of the four colours, so the query asks for their id in each field and
    // joins the conditions with $or.
    Json either = Json::array();
    for (const char* field : {"bluePlayerObjectId", "greenPlayerObjectId", "redPlayerObjectId", "yellowPlayerObjectId"})
        either.push_back(Json{{field, *myId}});
    const Json query{{"where", Json{{"$or", either}}}, {"limit", 1000}};
    s.parse.getObjects(s.defaults.parseClassGames, query, scope_.guard([this, me = *me](const ParseResponse& r) {
        if (r.succeeded() && r.results.is_array()) {
            // Cleared once a usable answer is in hand; a failed request leaves the earlier list
            // standing.
            listOfMatches.clear();
            for (const Json& result : r.results) {
                auto match = MatchState::fromJson(result);
                // The query matched the user's id in a colour field. This also asks for a seat
                // with their username, since the turn and game lookups work by username.
                if (!match || !match->objectId || !holdsSeat(*match, me)) continue;
                const MatchGame* game = match->game(currentGameNoInt(*match, me));
                // A match whose current game is absent or names no player to move is left out of
                // the list.
                if (game == nullptr || game->currentPlayerColor.empty()) continue;
                takeFetchedMatchIntoList(*match, me);
            }
        }
        // Clearing also removed the pass-and-play matches, which this query does not bring back,
        // so they are added again. This and both events also follow a failed request, so listeners
        // are not left waiting.
        mergePassAndPlayMatches();
        services().events.dispatchEvent(platform::Event(matchListsWereUpdated));
        services().events.dispatchEvent(platform::Event(allMatchesWereFetched));
    }));
}

// Brings a fetched match in line with the device, then deals with a turn nobody can take or one
// that has run out, and lists it. The match is moved from, so the caller must not use it
// afterwards.
void GameManager::takeFetchedMatchIntoList(MatchState& match, const std::string& username) {
    syncMatchMetaDataWithMatchState(match);
    const auto toMove = thePlayerColorWhoseTurnItIs(match, username);
    const MatchPlayer* seat = toMove ? match.player(*toMove) : nullptr;
    // The turn is empty when no colour is to move, the colour has no seat, or the seat has no
    // name. Expiry is not tried then, as there is no player to expire.
    const bool emptyTurn = seat == nullptr || !seat->username || seat->username->empty();
    if (emptyTurn) {
        // Repaired here first so that the list shows the repaired match without waiting for the
        // save.
        repairEmptyTurnForMatchState(match);
        // Made again on whatever this device saved of the match meanwhile.
        updateMatchStateInBackground(std::make_shared<MatchState>(match),
                                     [this](MatchState& m) { repairEmptyTurnForMatchState(m); });
    } else if (expiryApplies(match)) {
        // Expiry changes its own copy. The list gets the match as fetched below, and the expired
        // version replaces it if the save lands.
        expirePlayerToMoveInMatchState(match);
    }
    const std::string id = *match.objectId;
    listOfMatches[id] = std::move(match);
}

// Saves without a callback, so the caller does not learn the outcome. The change is passed along
// with the match so that it can be made again on a newer copy.
void GameManager::updateMatchStateInBackground(const std::shared_ptr<MatchState>& match,
                                               std::function<void(MatchState&)> change) {
    saveMatch(match, false, nullptr, {}, {.rebase = Rebase::reapply, .change = std::move(change)});
}

// Fetches one match, either to open it on the board or to refresh it. Opening does not call the
// callback; refreshing does, after the list is updated. Without a connection or a readable match
// there is no callback either.
void GameManager::fetchMatchStateWithObjectIdAndProgressHUDThenOptionallyLoadPlayingBoard(
    const std::optional<std::string>& objectId, bool showHUD, bool loadBoard, MatchCallback callback) {
    Services& s = services();
    if (!internetIsAvailable()) {
        s.activityIndicator.setActive(false);
        alertUserNoInternetConnection();
        return;
    }
    if (showHUD) s.busyOverlay.showWithMessage(s.strings.localize("Updating..."));
    if (!objectId) return;
    s.parse.getObject(
        s.defaults.parseClassGames, *objectId,
        scope_.guard([this, loadBoard, callback = std::move(callback)](const ParseResponse& r) {
            Services& s = services();
            auto match = r.succeeded() ? MatchState::fromJson(r.response) : std::nullopt;
            // An answer that arrives but cannot be read as a match with an id is handled like a
            // failed one: the waiting signs end and the list stays as it was.
            if (!match || !match->objectId) {
                s.busyOverlay.hide();
                s.activityIndicator.setActive(false);
                return;
            }
            syncMatchMetaDataWithMatchState(*match);
            if (loadBoard) {
                listOfMatches[*match->objectId] = *match;
                s.events.dispatchEvent(platform::Event(matchListsWereUpdated));
                // The timer takes its own copy, since the local match is gone by the time it
                // fires.
                s.timers.performWithDelay(
                    s.defaults.alertViewAnimationTime, [this, match = *match] { openFetchedMatch(match); }, 1,
                    &scope_);
                return;
            }
            // Has to come before the match is listed and handed to the callback, so that both get
            // the corrected game number.
            refreshSavesRowGameNumber(*match);
            listOfMatches[*match->objectId] = *match;
            s.events.dispatchEvent(platform::Event(matchListsWereUpdated));
            if (callback) callback(*match);
            s.busyOverlay.hide();
        }));
}

void GameManager::openFetchedMatch(const MatchState& match) {
    Services& s = services();
    // Read when the match is opened, after the delay, so a scene change in between is taken into
    // account.
    const std::string showing = s.helperMethods.currentSceneName();
    if (showing == gameSceneName) {
        // The game screen is already up: it takes the match, and nothing is left to wait for.
        s.activityIndicator.setActive(false);
        s.events.dispatchEvent(platform::Event(loadNewMatchFromPlayNowButton).with("matchState", match));
        return;
    }
    // A change the navigation guard refuses (another one is under way) opens nothing, so
    // the wait it was marking is over.
    if (!s.helperMethods.pushToScene(SceneChange{.sceneName = gameSceneName,
                                                 .effect = slideLeft,
                                                 .params = {{"matchState", match}},
                                                 .sceneToRemove = showing}))
        s.activityIndicator.setActive(false);
}

// Makes the user's seat follow the game number in the device's row. A row at 3 with a match still
// at 2 moves the seat to 3, then saves that to the backend. A row without a number counts as 1,
// and equal numbers need no work.
void GameManager::refreshSavesRowGameNumber(MatchState& match) {
    Services& s = services();
    const auto me = loggedInUsername();
    const std::int64_t row = s.database.currentGameNoForMatchWithObjectId(*match.objectId).value_or(1);
    if (row == currentGameNoInt(match, me)) return;
    const auto color = theLoggedInPlayerColor(match, me);
    // Applied to the match now and passed to the background save for reapplying, so it captures
    // values alone. The contains check matters because indexing a missing colour would create an
    // empty seat.
    const auto moveSeat = [color, row](MatchState& m) {
        if (color && m.players.contains(*color)) m.players[*color].gameNumberInProgress = static_cast<int>(row);
    };
    moveSeat(match);
    // The number is worked out again from the moved match, so the row gets what the match now
    // reports rather than a plain copy of its old value.
    s.database.updateMetaDataForMatchWithObjectId(
        MatchMetaData{{metaDataColumns::currentGameNo, std::to_string(currentGameNoInt(match, me))}}, match.objectId);
    updateMatchStateInBackground(std::make_shared<MatchState>(match), moveSeat);
}

// Fetches and lists one match without touching the overlay, the scene or the list event; what
// follows is up to the callback. leaveAfterFetch builds on it. A failed or unreadable answer calls
// failed, if given, and not the callback.
void GameManager::fetchAndReturnMatchWithNoAction(const std::string& objectId, MatchCallback callback,
                                                  std::function<void()> failed) {
    Services& s = services();
    s.parse.getObject(s.defaults.parseClassGames, objectId,
                      scope_.guard([this, callback = std::move(callback), failed = std::move(failed)](
                                       const ParseResponse& r) {
                          auto match = r.succeeded() ? MatchState::fromJson(r.response) : std::nullopt;
                          if (!match || !match->objectId) {
                              if (failed) failed();
                              return;
                          }
                          syncMatchMetaDataWithMatchState(*match);
                          // Listed before the callback runs, so the callback can find the match
                          // there or take it out again.
                          listOfMatches[*match->objectId] = *match;
                          if (callback) callback(*match);
                      }));
}

}  // namespace wd

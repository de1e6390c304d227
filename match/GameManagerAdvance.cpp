// Moving the user on to the next game of an online match.
#include <algorithm>

#include "core/AppState.h"
#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "match/GameManager.h"
#include "match/GameNumberRules.h"
#include "match/Modals.h"
#include "match/Parse.h"
#include "platform/EventBus.h"

namespace wd {

// Works in two stages: the checks here run at once, the rest in the answer to the fetch. The
// advance is computed from the backend's copy of the match, and the match passed in supplies only
// its id.
void GameManager::advanceToNextOnlineGameForMatchStateWithTiles(const MatchState& match, TilesForSave tiles) {
    Services& s = services();
    if (!internetIsAvailable()) {
        s.appState.userIsCurrentlyMovingToNextGame = false;
        alertUserNoInternetConnection();
        return;
    }
    // Removed before the id check, so the stored message goes even when the match has no id and
    // nothing is fetched.
    s.database.userDefaultsRemoveValueWithKey(userDefaultKeys::currentPushMessage);
    if (!match.objectId) return;
    s.parse.getObject(
        s.defaults.parseClassGames, *match.objectId,
        scope_.guard([this, tiles = std::move(tiles)](const ParseResponse& r) mutable {
            Services& s = services();
            auto fetched = r.succeeded() ? MatchState::fromJson(r.response) : std::nullopt;
            if (!fetched || !fetched->objectId) {
                s.busyOverlay.hide();
                return;
            }
            const auto me = loggedInUsername();
            const MatchGame* current = fetched->game(currentGameNoInt(*fetched, me));
            if (current == nullptr || !current->gameOver) return;  // the overlay's time-out ends it

            // The game pointer found above points into the fetched state, so it must not be used
            // after this move. Shared ownership lets the device id lookup below write into this
            // same object later.
            auto next = std::make_shared<MatchState>(std::move(*fetched));
            const std::string id = *next->objectId;
            // The list gets a copy of the state as fetched. The changes further down are made on
            // next, not on this copy.
            listOfMatches[id] = *next;
            updateDeviceIdsForMatchState(next);
            s.events.dispatchEvent(platform::Event(matchListsWereUpdated));

            // Capped at the last game: from game 2 of 5 the result is min(3, 5) = 3, from game 5
            // of 5 it is min(6, 5) = 5.
            const int number = std::min(currentGameNoInt(*next, me) + 1, next->numberOfGames());
            // The contains test keeps operator[] from inserting an empty seat for a colour that is
            // not in the match.
            if (const auto color = theLoggedInPlayerColor(*next, me); color && next->players.contains(*color))
                next->players[*color].gameNumberInProgress = number;
            next->gameNumberInProgress = number;
            next->previousMoveWasMadeInGameNo = number;
            s.database.updateMetaDataForMatchWithObjectId(
                MatchMetaData{{metaDataColumns::currentGameNo, std::to_string(number)}}, id);

            // Must come before the turn is read, because the push text depends on whose turn it
            // is.
            repairEmptyTurnForMatchState(*next);
            const auto toMove = thePlayerColorWhoseTurnItIs(*next, me);
            const auto mine = theLoggedInPlayerColor(*next, me);
            // Two empty optionals compare equal, so toMove is tested first. Otherwise a user
            // without a seat would be announced as having started the game when no turn is set.
            const std::string pattern = toMove && toMove == mine
                                            ? "%s has started game %s and is pondering their move"
                                            : "%s has moved on to game %s and is ready to play";
            next->pushMessage = formatText(s.strings.localize(pattern), {me.value_or(""), number});
            next->lastMoveKind = MoveKind::nextGame;
            s.database.updateMetaDataForMatchWithObjectId(
                MatchMetaData{{metaDataColumns::lastSentPushMessage, *next->pushMessage}}, id);

            MatchGame* game = next->game(number);
            // The tiles go along only while the game's racks are unsaved. The flag is set before
            // saveMatch, so the saved state already carries it and a later pass through here sends
            // a null pointer instead.
            if (game != nullptr && !game->racksSaved) {
                game->racksSaved = true;
                next->recentlyPlayedTileKeyArrayWithAnimationIndex = std::map<std::string, int>{{"999", 999}};
                next->recentlyPlayedWordScoringZone = "none";
                saveMatch(next, true, &tiles, {}, {});
            } else {
                saveMatch(next, true, nullptr, {}, {});
            }
        }));
}

}  // namespace wd

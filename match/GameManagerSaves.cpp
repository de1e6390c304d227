// Saving a match: the move save with the tiles' places, the plain save, and what follows
// when the backend answers (callback, advance hook, overlay, pushes).
#include "core/AppState.h"
#include "core/Constants.h"
#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "match/GameManager.h"
#include "match/GameNumberRules.h"
#include "match/Modals.h"
#include "match/Parse.h"
#include "platform/Clock.h"
#include "platform/EventBus.h"
#include "platform/Timers.h"

namespace wd {

using Json = nlohmann::json;

// The tile list makes this a move save, which refreshes the current game's tileInfo and, when it
// succeeds, runs the callback before any advance hook. Passing the address of the by-value
// parameter is enough, because saveMatch copies the list before it starts its delay.
void GameManager::updateMatchWithAllLetterTilesForMatchState(TilesForSave tiles,
                                                             const std::shared_ptr<MatchState>& match,
                                                             bool isAdvancing, SaveCallback callback) {
    if (!match) return;
    saveMatch(match, isAdvancing, &tiles, std::move(callback), {});
}

// A plain save passes no tiles, so tileInfo stays as it is. When an online save succeeds, the
// callback runs only if isAdvancing is false; an advancing save reports success through the
// finishedAdvancing hook and uses the callback for failure alone.
void GameManager::updateMatchState(const std::shared_ptr<MatchState>& match, bool isAdvancing,
                                   SaveCallback callback) {
    if (!match) return;
    saveMatch(match, isAdvancing, nullptr, std::move(callback), {});
}

// Replaces the current game's tileInfo as a whole, so a tile that is on neither board nor rack
// loses its old entry. The map holds pointers to the tiles, so the values recorded are those the
// tiles have when this runs, not when the save was asked for.
void GameManager::rebuildTileInfo(MatchState& match, const TilesForSave& tiles) const {
    MatchGame* game = match.game(currentGameNoInt(match, loggedInUsername()));
    if (game == nullptr) return;
    game->tileInfo.clear();
    for (const auto& [key, tile] : tiles) {
        if (!tile || (tile->location != "board" && tile->location != "rack")) continue;
        TileInfoEntry entry;
        entry.rki = tile->rackIndex;
        entry.apl = tile->alreadyPlayed;
        entry.isz = tile->inScoringZone;
        entry.wdk = tile->wendraked;
        entry.loc = tile->location;
        entry.row = tile->row;
        entry.col = tile->col;
        game->tileInfo[std::to_string(key)] = std::move(entry);
        // The flag is cleared on the tile itself once it is recorded, so the next rebuild does not
        // report it again unless it has been set anew.
        tile->wendraked = false;
    }
}

// Works in two phases. Challenge pushes and device ids are handled at once; after a delay the
// record is stamped and goes either to local storage or to the online queue. The match is shared
// rather than copied, so changes made to it during the delay are saved too.
void GameManager::saveMatch(const std::shared_ptr<MatchState>& match, bool isAdvancing, const TilesForSave* tiles,
                            SaveCallback callback, SaveOptions options) {
    Services& s = services();
    const bool online = match->matchType == turnBasedPlay;
    const bool isMove = tiles != nullptr;
    // Only the first move save gets in here. The flag is set for offline matches as well, although
    // only online ones send the pushes.
    if (isMove && !match->challengesSent) {
        match->challengesSent = true;
        if (online) sendChallengePushMessagesForMatchState(*match);
    }
    if (online) updateDeviceIdsForMatchState(match);

    // The pointer may refer to a parameter of the calling method, which is gone when the timer
    // fires, so the delayed step needs its own copy. It stays unset for a plain save, which then
    // skips the rebuild.
    std::optional<TilesForSave> tilesAtSave;
    if (tiles) tilesAtSave = *tiles;
    const auto wait = s.defaults.alertViewAnimationTime * 2;
    s.timers.performWithDelay(
        wait,
        [this, match, online, isMove, isAdvancing, tilesAtSave = std::move(tilesAtSave),
         callback = std::move(callback), options = std::move(options)]() mutable {
            Services& s = services();
            // This comes before the copies into listOfMatches and before the save, so both carry
            // the new tile places.
            if (tilesAtSave) rebuildTileInfo(*match, *tilesAtSave);
            match->lastSaved = s.clock.unixTime();
            // The metadata gets the same time as the record. A match without an objectId has
            // nothing to key it by, so the step is skipped.
            if (match->objectId)
                s.database.updateMetaDataForMatchWithObjectId(
                    MatchMetaData{{metaDataColumns::boardUpdatedTimeStamp, std::to_string(*match->lastSaved)}},
                    match->objectId);

            // An offline match ends here: it is stored locally and the callback is not used. The
            // list and the hook are served only by a plain advancing save of a match that has an
            // objectId.
            if (!online) {
                if (!isMove && isAdvancing && match->objectId) {
                    listOfMatches[*match->objectId] = *match;
                    s.events.dispatchEvent(platform::Event(matchListsWereUpdated));
                    if (finishedAdvancingToNextGameAndReturnedMatchState)
                        finishedAdvancingToNextGameAndReturnedMatchState(*match);
                }
                s.database.savePassAndPlayMatchState(match->toJson());
                return;
            }

            // The list shows a move before the backend has answered, and even when there is no
            // connection. A plain save reaches the list only after it has landed.
            if (isMove && match->objectId) {
                listOfMatches[*match->objectId] = *match;
                s.events.dispatchEvent(platform::Event(matchListsWereUpdated));
            }
            // Read before the save is queued, so the push goes to the colour to move at this point
            // even if the shared record changes before the answer comes.
            const MatchGame* game = match->game(currentGameNoInt(*match, loggedInUsername()));
            const std::optional<std::string> colorToMove =
                game ? std::optional<std::string>(game->currentPlayerColor) : std::nullopt;

            // Without a connection nothing is queued. The overlay is hidden before the alert, and
            // updateServerFailed is sent only if the caller asked for it in the options.
            if (!internetIsAvailable()) {
                s.busyOverlay.hide();
                if (callback) callback(false);
                alertUserNoInternetConnection();
                if (options.reportFailure) s.events.dispatchEvent(platform::Event(updateServerFailed));
                return;
            }
            // Copied out because options is moved into putOnline in the next statement, while the
            // answer handler still needs the flag.
            const bool reportFailure = options.reportFailure;
            putOnline(match, std::move(options),
                      [this, match, isMove, isAdvancing, colorToMove, reportFailure,
                       callback = std::move(callback)](Answer answer) {
                          Services& s = services();
                          if (!answer.landed) {
                              s.busyOverlay.hide();
                              if (callback) callback(false);
                              // A stale copy is answered by loading the backend's record, and
                              // updateServerFailed is then not sent, even if reportFailure is set.
                              // The event is kept for other failures.
                              if (answer.stale && match->objectId)
                                  showCurrentMatchAfterStaleSave(*match->objectId);
                              else if (reportFailure)
                                  s.events.dispatchEvent(platform::Event(updateServerFailed));
                              return;
                          }
                          // The list's copy takes the revision the save made.
                          if (match->objectId) listOfMatches[*match->objectId] = *match;
                          // For a move the callback runs first, so the caller has finished its own
                          // work before the hook is told to advance. The push comes last and goes
                          // to colorToMove alone unless pushGoesToEveryone widens it.
                          if (isMove) {
                              if (callback) callback(true);
                              if (isAdvancing) {
                                  s.events.dispatchEvent(platform::Event(matchListsWereUpdated));
                                  if (finishedAdvancingToNextGameAndReturnedMatchState)
                                      finishedAdvancingToNextGameAndReturnedMatchState(*match);
                              }
                              s.busyOverlay.hide();
                              sendMovePushForMatchState(*match, colorToMove, pushGoesToEveryone(*match));
                              return;
                          }
                          // A plain save sends a push only when it advances, and then to all other
                          // seated players with a known device. Without advancing, the callback is
                          // the only report.
                          if (isAdvancing) {
                              if (finishedAdvancingToNextGameAndReturnedMatchState)
                                  finishedAdvancingToNextGameAndReturnedMatchState(*match);
                              sendMovePushForMatchState(*match, colorToMove, true);
                          } else if (callback) {
                              callback(true);
                          }
                          s.busyOverlay.hide();
                      });
        },
        1, &scope_);
}

// Reduces the backend's answer to two flags. They are set independently, so the handler tests
// landed first and looks at stale only after a failure.
void GameManager::putOnline(const std::shared_ptr<MatchState>& match, SaveOptions options,
                            std::function<void(Answer)> done) {
    saves_->enqueue({.record = match,
                     .rebase = options.rebase,
                     .change = std::move(options.change),
                     .done = scope_.guard([done = std::move(done)](const ParseResponse& r) {
                         done(Answer{.landed = r.succeeded(), .stale = r.code == staleCopyCode});
                     })});
}

// A failed fetch or a record that cannot be read leaves the list as it was. The id is captured by
// value because the reference may be gone when the answer arrives.
void GameManager::showCurrentMatchAfterStaleSave(const std::string& objectId) {
    Services& s = services();
    s.parse.getObject(s.defaults.parseClassGames, objectId, scope_.guard([this, objectId](const ParseResponse& r) {
        if (!r.succeeded()) return;
        auto fetched = MatchState::fromJson(r.response);
        if (!fetched || !fetched->objectId) return;
        Services& s = services();
        syncMatchMetaDataWithMatchState(*fetched);
        listOfMatches[objectId] = *fetched;
        s.events.dispatchEvent(platform::Event(matchListsWereUpdated));
        // The user may have opened another match during the fetch. The list entry is replaced
        // either way, but the open match is reloaded only if it is still this one.
        if (s.appState.currentlyLoadedMatchObjectId == objectId)
            s.events.dispatchEvent(platform::Event(loadNewMatchFromPlayNowButton).with("matchState", *fetched));
    }));
}

// The end of a game or match, a forfeit and a move to the next game concern all players; after
// other moves only the player to move is told.
bool GameManager::pushGoesToEveryone(const MatchState& match) const {
    const MatchGame* game = match.game(currentGameNoInt(match, loggedInUsername()));
    if ((game != nullptr && game->gameOver) || match.matchOver) return true;
    return match.lastMoveKind == MoveKind::forfeited || match.lastMoveKind == MoveKind::nextGame;
}

void GameManager::sendMovePushForMatchState(const MatchState& match, const std::optional<std::string>& colorToMove,
                                            bool toEveryone) {
    if (!match.pushMessage || match.pushMessage->empty()) return;
    const auto me = loggedInUsername();
    const MatchGame* game = match.game(currentGameNoInt(match, me));
    const int words = game ? game->numberOfWordsOnBoard : 0;
    const bool over = (game != nullptr && game->gameOver) || match.matchOver;
    for (const auto& [color, seat] : match.players) {
        if (!seat.username || seat.username->empty() || seat.username == me) continue;
        // With colorToMove "Blue" only Blue's seat passes. With no colour set, no seat passes
        // unless toEveryone is true.
        if (!toEveryone && color != colorToMove) continue;
        if (!seat.deviceType || !seat.devicePushId) continue;
        sendPushMessageToDeviceWithDeviceTypeAndDeviceIdForMatchObjectID(*match.pushMessage, seat.deviceType,
                                                                         seat.devicePushId, match.objectId, "", true,
                                                                         words, match.lastMoveKind, over);
    }
}

// Skips empty seats and the user's own, as sendMovePushForMatchState does, but hands on the device
// fields even when unset and gives no word count.
void GameManager::pushToOtherPlayers(const MatchState& match, const std::string& text, const std::string& title,
                                     bool record, MoveKind kind) {
    const auto me = loggedInUsername();
    for (const auto& [color, seat] : match.players) {
        if (!seat.username || seat.username->empty() || seat.username == me) continue;
        sendPushMessageToDeviceWithDeviceTypeAndDeviceIdForMatchObjectID(text, seat.deviceType, seat.devicePushId,
                                                                         match.objectId, title, record, std::nullopt,
                                                                         kind);
    }
}

void GameManager::incrementStats(const std::string& userId, const std::string& property, bool totalGames,
                                 const std::optional<std::string>& matchObjectId) {
    Json params{{"objectId", userId},
                {"propertyToIncrement", property},
                {"incrementTotalGames", totalGames},
                {"incrementBy", 1}};
    // The key is left out, not sent as null, when no match is given.
    if (matchObjectId) params["matchObjectId"] = *matchObjectId;
    services().parse.run("incrementStats", params);
}

}  // namespace wd

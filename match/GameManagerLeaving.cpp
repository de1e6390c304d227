// Leaving an online match (declining, resigning, deleting a finished match) and deleting a
// pass-and-play match. What a leave changes is told (pushes, counters, the list) only once
// the save or deletion that carries it has landed.
#include <algorithm>

#include "core/Constants.h"
#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "match/GameManager.h"
#include "match/GameNumberRules.h"
#include "match/Modals.h"
#include "match/Parse.h"
#include "platform/Clock.h"
#include "platform/EventBus.h"
#include "platform/Timers.h"

namespace wd {

namespace {

// Colour names that playerObjectIdField turns into the match's id fields, used to find and empty
// the leaver's.
constexpr const char* kColorIdFields[] = {"Blue", "Green", "Red", "Yellow"};

// A game is in play once a player who stays in the match has reached it.
bool isInPlay(const MatchState& match, int number, const std::string& leavingColor) {
    // A seat without a stored number counts as being in game 1. With Blue leaving from game 3,
    // Green in game 2 and Red without a number, game 2 is in play and game 3 is not, because
    // Blue's own progress is ignored.
    for (const auto& [color, seat] : match.players)
        if (color != leavingColor && seat.gameNumberInProgress.value_or(1) >= number) return true;
    return false;
}

}  // namespace

// Counts the id fields, not the entries in players: a seat is free when its field is absent or
// empty. Fields holding "a", "", nothing and "d" give 2. Code that takes a player out must empty
// the field before it relies on this count.
int GameManager::numberOfPlayersLeftInTheMatch(const MatchState& match) const {
    int left = 0;
    for (const auto& id : {match.bluePlayerObjectId, match.greenPlayerObjectId, match.redPlayerObjectId,
                           match.yellowPlayerObjectId})
        if (id && !id->empty()) ++left;
    return left;
}

// Gives the object id and username of the last player, or nothing unless exactly one id field is
// filled. The username is empty when the players map has no named seat for that colour.
std::optional<std::pair<std::string, std::string>> GameManager::remainingPlayerInMatch(const MatchState& match) const {
    if (numberOfPlayersLeftInTheMatch(match) != 1) return std::nullopt;
    const std::pair<const char*, const std::optional<std::string>*> fields[] = {
        {"Blue", &match.bluePlayerObjectId},
        {"Green", &match.greenPlayerObjectId},
        {"Red", &match.redPlayerObjectId},
        {"Yellow", &match.yellowPlayerObjectId}};
    for (const auto& [color, id] : fields) {
        if (!*id || (*id)->empty()) continue;
        const MatchPlayer* seat = match.player(color);
        return std::make_pair(**id, seat && seat->username ? *seat->username : std::string());
    }
    return std::nullopt;
}

// Adjusts the games to a player who goes: passes on the turn in the current game, then tries to
// shorten the match by its last game. It edits the given record without saving it; the callers
// save it later.
void GameManager::removeAGameFromMatchStateWithResigningPlayer(MatchState& match,
                                                               const std::string& leavingColor) const {
    const auto me = loggedInUsername();
    const int current = currentGameNoInt(match, me);
    const int count = match.numberOfGames();
    // Reads the id fields as the caller left them. Expiry has already emptied the leaver's field,
    // while leaveAfterFetch calls this before leaveMatch empties it.
    const int left = numberOfPlayersLeftInTheMatch(match);
    // Applies when the leaver is to move. Without a next colour the turn is left alone.
    if (MatchGame* game = match.game(current); game && game->currentPlayerColor == leavingColor)
        if (const auto next = nextPlayerColorForMatchState(match, me)) game->currentPlayerColor = *next;

    // Games are keyed by number from 1, so the count is also the number of the last one.
    MatchGame* last = match.game(count);
    // A game that a staying player has already reached is never taken away from under them.
    if (last == nullptr || isInPlay(match, count, leavingColor)) return;
    // The leaver would have opened the last game, so dropping it leaves the other games with their
    // openers.
    if (last->firstTurnPlayer == leavingColor) {
        match.games.erase(std::to_string(count));
        return;
    }
    // The last game was to be opened by someone who stays, so it is dropped and its opener takes
    // over the leaver's later games. With openers Green, Blue, Red, Yellow and Blue leaving during
    // game 1, game 4 goes and Yellow opens game 2: Green, Yellow, Red remain.
    if (left > 2 && current < count) {
        const std::string remembered = last->firstTurnPlayer;
        match.games.erase(std::to_string(count));
        for (int k = current + 1; k < count; ++k) {
            MatchGame* later = match.game(k);
            if (later == nullptr || later->firstTurnPlayer != leavingColor) continue;
            later->firstTurnPlayer = remembered;
            // The turn has to follow the new opener, or the game would still wait for the player
            // who left.
            later->currentPlayerColor = remembered;
        }
    }
}

// Leaves a match by its id in the list; an id that is not listed does nothing. leaveMatch takes
// its match by value, so the list entry may be erased while the leave is still under way.
void GameManager::deleteMatchWithObjectIdFromRowIndexAndRemovePlayer(const std::string& objectId,
                                                                     std::optional<int> rowIndex, bool removePlayer,
                                                                     bool awardWin) {
    const auto it = listOfMatches.find(objectId);
    if (it == listOfMatches.end()) return;
    leaveMatch(it->second, rowIndex, removePlayer, awardWin, {});
}

// Both ways of leaving end here. When the row is known and a handler is set, the handler gets the
// id and row in place of the general list event.
void GameManager::matchHasLeftTheList(const std::string& objectId, std::optional<int> rowIndex) {
    listOfMatches.erase(objectId);
    if (rowIndex && matchWasDeletedWithObjectIdFromRowIndex)
        matchWasDeletedWithObjectIdFromRowIndex(objectId, *rowIndex);
    else
        services().events.dispatchEvent(platform::Event(matchListsWereUpdated));
}

// Takes one of three paths: local deletion for a match without the user's online seat, deletion of
// the backend record when nobody remains, or a save of the reduced match. done hears true once the
// leave has landed and false if the backend path failed; without an object id it is not called.
void GameManager::leaveMatch(MatchState match, std::optional<int> rowIndex, bool removePlayer, bool awardWin,
                             std::function<void(bool landed)> done) {
    Services& s = services();
    if (!match.objectId) return;
    const std::string id = *match.objectId;
    const auto myId = loggedInUserId();
    const auto me = loggedInUsername();
    bool seated = false;
    // A signed-out user has no id and so holds no seat, even where a seat has no id either.
    for (const auto& [color, seat] : match.players) seated = seated || (myId && seat.objectId == myId);

    // An online match in which the user has no seat also goes this way: it is removed from the
    // device and the backend is not asked.
    if (match.matchType != turnBasedPlay || !seated) {
        s.database.removeMatchMetaDataForMatchWithMatchObjectId(id);
        s.database.removePassAndPlayMatchWithObjectId(id);
        s.timers.performWithDelay(
            passAndPlayRemovalDelay,
            [this, id, rowIndex, done = std::move(done)] {
                matchHasLeftTheList(id, rowIndex);
                if (done) done(true);
            },
            1, &scope_);
        return;
    }

    for (const char* color : kColorIdFields)
        if (auto* field = match.playerObjectIdField(color); field && *field == myId) *field = std::string();
    // The id field is emptied either way, but the seat itself goes only on request. Keeping it
    // leaves the player's name and results in the record for the others.
    if (removePlayer)
        std::erase_if(match.players, [&](const auto& entry) { return entry.second.objectId == myId; });

    const int left = numberOfPlayersLeftInTheMatch(match);
    std::optional<std::string> winnerId;
    // The count was taken after the user's field was emptied. One player left ends the match, but
    // the win is separate: resigning asks for it and declining does not.
    if (left == 1) {
        match.matchOver = true;
        if (awardWin) {
            const auto remaining = remainingPlayerInMatch(match);
            if (remaining) {
                // The winners list takes the username, while the counter in landed needs the
                // object id. The id is carried there so that the win is counted after the save.
                match.winners.push_back(remaining->second);
                if (!remaining->first.empty()) winnerId = remaining->first;
            }
            // The game in play, as it stands once the user's seat is gone: only one that exists.
            const int number = std::clamp(match.gameNumberInProgress, 1, std::max(match.numberOfGames(), 1));
            if (MatchGame* game = match.game(number))
                game->endGameMessage = s.strings.localize("allPlayersHaveWithdrawn");
        }
    }

    // Shared by the deletion and the save, and run when either succeeds. It captures values
    // because both answers can come after this function has returned.
    const auto landed = [this, id, rowIndex, removePlayer, winnerId, done](const MatchState& left) {
        Services& s = services();
        s.database.removeMatchMetaDataForMatchWithMatchObjectId(id);
        if (removePlayer) updatePlayersForInGameChatForMatchState(left);
        if (winnerId) incrementStats(*winnerId, "wins", true, id);
        matchHasLeftTheList(id, rowIndex);
        if (done) done(true);
    };

    // With no player left there is nobody to save the match for, so the backend record is deleted.
    if (left == 0) {
        s.parse.deleteObject(s.defaults.parseClassGames, id,
                             scope_.guard([this, match, landed, done](const ParseResponse& r) {
                                 services().busyOverlay.hide();
                                 if (r.error.empty()) {
                                     landed(match);
                                 } else if (done) {
                                     done(false);
                                 }
                             }));
        return;
    }
    // The match is moved into shared ownership so that the callback can hand landed the record
    // that was saved. The local match must not be read after this.
    auto record = std::make_shared<MatchState>(std::move(match));
    saveMatch(record, false, nullptr,
              [record, landed, done](bool saved) {
                  if (saved)
                      landed(*record);
                  else if (done)
                      done(false);
              },
              {.rebase = Rebase::none, .change = {}});
}

void GameManager::declineInvitationToPlayMatchWithObjectId(const std::string& objectId, std::optional<int> rowIndex) {
    leaveAfterFetch(objectId, rowIndex, MoveKind::declined);
}

void GameManager::resignFromMatchWithMatchStateAndProgressHUD(const MatchState& match, bool showHUD) {
    Services& s = services();
    if (showHUD) s.busyOverlay.showWithMessage(s.strings.localize("Resigning..."));
    if (!match.objectId) return;
    // A resignation has no list row to give, so its end is announced by the general list event.
    leaveAfterFetch(*match.objectId, std::nullopt, MoveKind::resigned);
}

// Common path of declining and resigning. It works on a freshly fetched record, not the caller's
// copy, so the leave is applied to the match as the backend has it.
void GameManager::leaveAfterFetch(const std::string& objectId, std::optional<int> rowIndex, MoveKind kind) {
    fetchAndReturnMatchWithNoAction(objectId, [this, rowIndex, kind](const MatchState& fetched) {
        Services& s = services();
        // A finished match has its winners: nobody leaves it with a second result.
        if (fetched.matchOver) {
            s.busyOverlay.hide();
            return;
        }
        const bool resigning = kind == MoveKind::resigned;
        const auto me = loggedInUsername();
        const std::string text =
            formatText(s.strings.localize(resigning ? "%s has sadly resigned from the match"
                                                    : "%s has politely declined to play in a match with you"),
                       {me.value_or("")});
        MatchState leaving = fetched;
        leaving.pushMessage = text;
        leaving.lastMoveKind = kind;
        // Done while the user still has a seat: leaveMatch removes it, and both the colour and the
        // handing on of the turn are worked out from the match.
        if (const auto color = theLoggedInPlayerColor(leaving, me))
            removeAGameFromMatchStateWithResigningPlayer(leaving, *color);

        // The other players' push ids, fresh; the pushes go once the leave has landed, and
        // not before leavePushDelay after it started.
        auto seats = std::make_shared<MatchState>(leaving);
        updateDeviceIdsForMatchState(seats);
        // The timer and the landing can finish in either order. Each sets its own flag and then
        // tries the push, so the later of the two sends it, and a leave that fails sends nothing.
        struct Pending {
            bool delayPassed = false;
            bool landed = false;
        };
        auto pending = std::make_shared<Pending>();
        const auto pushIfDue = [this, pending, seats, text, kind] {
            if (!pending->delayPassed || !pending->landed) return;
            pushToOtherPlayers(*seats, text, "", kind == MoveKind::declined, kind);
        };
        s.timers.performWithDelay(
            leavePushDelay,
            [pending, pushIfDue] {
                pending->delayPassed = true;
                pushIfDue();
            },
            1, &scope_);
        const auto myId = loggedInUserId();
        // The seat is removed in both cases. Passing resigning as awardWin gives the last
        // remaining player the win after a resignation but not after a declined invitation.
        leaveMatch(leaving, rowIndex, true, resigning,
                   [this, pending, pushIfDue, resigning, myId, id = fetched.objectId](bool landed) {
                       if (!landed) return;
                       // Counted after landing, so a failed resignation leaves the user's figures
                       // alone.
                       if (resigning && myId) incrementStats(*myId, "resigns", true, id);
                       pending->landed = true;
                       pushIfDue();
                   });
    });
}

}  // namespace wd

// The player to move has run out of time: an invited player who never accepted is taken out
// of the match, anyone else loses the turn. The device's clock only decides when to try; the
// backend accepts the save only when its own clock says the time to move has run out, and
// nothing is told (pushes, autoResigns, the list) before that save has landed.
#include "core/Constants.h"
#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "match/GameManager.h"
#include "match/GameNumberRules.h"
#include "match/StoredNumbers.h"
#include "platform/Clock.h"
#include "platform/EventBus.h"

namespace wd {

namespace {

// One recipient's notice before translation. The fields hold lookup keys, so the choice of wording
// stays apart from localizing and filling, which happen once, after the branches have picked a
// notice.
struct ExpiryPush {
    std::string title;  // a key
    std::string text;   // a key
    // Values for the %s places in text, in the order they appear. The sending code below handles
    // none, one or two, so a wording with a third place needs another branch there.
    std::vector<std::string> fill;
};

}  // namespace

// Cheap test made before an expiry is tried: an unfinished turn-based match, no seconds left to
// move, and enough time since the last try. takeFetchedMatchIntoList calls it for a fetched match
// that has a real player to move.
bool GameManager::expiryApplies(const MatchState& match) const {
    if (!s_ || match.matchOver || match.matchType != turnBasedPlay) return false;
    if (numberOfSecondsLeftToMoveForMatchState(match) != 0) return false;
    // The stored time is shared by the whole device, not kept per match, so a try on one match
    // also holds back the others. No stored time counts as 0, long ago. With a last try at 1000
    // and a limit of 60, 1060 is still too early and 1061 passes.
    const auto last = storedNumber(s_->database.userDefaultsValueForKey(userDefaultKeys::expiredMatchesCheckedTimeStamp));
    return s_->clock.unixTime() > last.value_or(0) + s_->defaults.matchExpiryTimeLimit;
}

// Works on a shared copy, so the caller's match stays as fetched and the changed one lives on
// until the save answers. The steps are: remember who is affected, pass the turn, take the player
// out if they never accepted, save, then tell.
void GameManager::expirePlayerToMoveInMatchState(const MatchState& fetched) {
    Services& s = services();
    if (!fetched.objectId) return;
    const std::int64_t now = s.clock.unixTime();
    // Stamped before the attempt, so a refused save, or an early return below, also uses up the
    // waiting time that expiryApplies checks.
    s.database.userDefaultsUpdateValueWithKey(std::to_string(now), userDefaultKeys::expiredMatchesCheckedTimeStamp);

    const auto me = loggedInUsername();
    auto expired = std::make_shared<MatchState>(fetched);
    // The pushes are sent from this copy. The expired player may be erased from the match below,
    // yet still has to be told.
    const auto seats = expired->players;  // as they are before anything changes
    const std::optional<std::string> creator = expired->matchCreatorUsername;
    MatchGame* game = expired->game(currentGameNoInt(*expired, me));
    if (game == nullptr) return;
    const std::string expiredColor = game->currentPlayerColor;
    const MatchPlayer* expiredSeat = expired->player(expiredColor);
    if (expiredSeat == nullptr) return;
    // Copied out of the seat because expiredSeat points into players, and erasing that entry
    // further down would leave the pointer dangling. nextName is copied for use in the callback
    // too.
    const std::string expiredName = expiredSeat->username.value_or("");
    const bool accepted = expiredSeat->challengeAccepted;
    const std::optional<std::string> expiredId = expiredSeat->objectId;
    // Asked while the expired seat is still in the match and the turn still stands on it.
    const auto nextColor = nextPlayerColorForMatchState(*expired, me);
    const MatchPlayer* nextSeat = nextColor ? expired->player(*nextColor) : nullptr;
    const std::string nextName = nextSeat && nextSeat->username ? *nextSeat->username : std::string();
    // Without a next colour the turn stays where it is. Otherwise it has already moved on by the
    // time removeAGameFromMatchStateWithResigningPlayer looks at whose turn it is.
    if (nextColor) game->currentPlayerColor = *nextColor;

    std::string text;
    if (!accepted) {
        text = formatText(s.strings.localize("%s has failed to accept a challenge within the required number of days "
                                             "and has been removed from the match."),
                          {expiredName});
        // The id fields are what numberOfPlayersLeftInTheMatch counts, so the seat is freed by
        // emptying its field. This must come before the two calls below that depend on that count.
        for (const char* color : {"Blue", "Green", "Red", "Yellow"})
            if (auto* field = expired->playerObjectIdField(color); field && expiredId && *field == expiredId)
                *field = std::string();
        expired->players.erase(expiredColor);
        removeAGameFromMatchStateWithResigningPlayer(*expired, expiredColor);
        // In a match of two, removing one leaves a count of 1 and ends the match. No winner is
        // entered here, unlike in leaveMatch when a win is awarded.
        if (numberOfPlayersLeftInTheMatch(*expired) == 1) expired->matchOver = true;
    } else {
        text = formatText(s.strings.localize("%s has failed to move within the required number of days and has "
                                             "forfeited their turn."),
                          {expiredName});
    }
    expired->pushMessage = text;
    expired->lastMoveKind = MoveKind::expired;

    const std::string id = *expired->objectId;
    const bool matchOver = expired->matchOver;
    // The expired player can be the user of this very device. If they were removed, the match has
    // to go from their list instead of being refreshed in it.
    const bool userWasTakenOut = !accepted && me && expiredName == *me;
    // The callback captures copies and the shared match, because it may run after this function
    // has returned.
    saveMatch(
        expired, false, nullptr,
        [this, expired, seats, creator, expiredColor, expiredName, expiredId, accepted, nextColor, nextName, id,
         matchOver, userWasTakenOut](bool saved) {
            if (!saved) return;
            Services& s = services();
            // The counter is for removals. A player who had accepted and merely loses a turn gets
            // no autoResigns.
            if (!accepted && expiredId && !expiredId->empty()) incrementStats(*expiredId, "autoResigns", false, id);
            if (userWasTakenOut)
                listOfMatches.erase(id);
            else
                listOfMatches[id] = *expired;
            s.events.dispatchEvent(platform::Event(matchListsWereUpdated));

            // The wording depends on the recipient's part. If Blue fails to accept in a
            // three-player match and Green is next, Blue learns of the removal, Green that it is
            // their turn, and Red that it is Green's.
            for (const auto& [color, seat] : seats) {
                if (!seat.username || seat.username->empty() || !seat.deviceType || !seat.devicePushId) continue;
                ExpiryPush push;
                if (!accepted) {
                    // The expired colour is tested before the next colour, so that player gets the
                    // notice about themselves. The version naming the challenger needs a known
                    // creator.
                    if (color == expiredColor && creator)
                        push = {"youveNotAccepted",
                                "You've failed to accept a challenge from %s within the required number of days "
                                "and have been removed from the match.",
                                {*creator}};
                    else if (color == expiredColor)
                        push = {"youveNotAccepted",
                                "You've failed to accept a challenge within the required number of days and have "
                                "been removed from the match.",
                                {}};
                    else if (color == nextColor && matchOver)
                        push = {"MATCH OVER",
                                "%s has failed to accept a challenge within the required number of days and has "
                                "been removed from the match. You are the last player, so the match is over.",
                                {expiredName}};
                    else if (color == nextColor)
                        push = {"yourTurn",
                                "%s has failed to accept a challenge within the required number of days and has "
                                "been removed from the match. Therefore, it's your turn next.",
                                {expiredName}};
                    else
                        push = {"aPlayerDidntAccept",
                                "%s has failed to accept a challenge within the required number of days and has "
                                "been removed from the match. Therefore, it's %s's turn next.",
                                {expiredName, nextName}};
                } else {
                    // Nobody has left in this branch, so there is no match-over wording: the
                    // forfeiting player, the next player and the rest are told whose turn follows.
                    if (color == expiredColor)
                        push = {"youveForfeited",
                                "You've failed to move within the required number of days and have forfeited your "
                                "turn. Therefore, it's %s's turn next.",
                                {nextName}};
                    else if (color == nextColor)
                        push = {"yourTurn",
                                "%s has failed to move within the required number of days and has forfeited their "
                                "turn. Therefore, it's your turn next.",
                                {expiredName}};
                    else
                        push = {"aPlayerForfeited",
                                "%s has failed to move within the required number of days and has forfeited their "
                                "turn. Therefore, it's %s's turn next.",
                                {expiredName, nextName}};
                }
                // The pattern is translated with its %s places still in it, and the names go in
                // afterwards. Filling first would give a lookup key that changes with the players.
                const std::string pattern = s.strings.localize(push.text);
                std::string message;
                if (push.fill.empty())
                    message = pattern;
                else if (push.fill.size() == 1)
                    message = formatText(pattern, {push.fill[0]});
                else
                    message = formatText(pattern, {push.fill[0], push.fill[1]});
                // Not recorded as the last sent message, so the row's lastSentPushMessage keeps
                // what it had.
                sendPushMessageToDeviceWithDeviceTypeAndDeviceIdForMatchObjectID(
                    message, seat.deviceType, seat.devicePushId, id, s.strings.localize(push.title), false,
                    std::nullopt, MoveKind::expired);
            }
        },
        {.rebase = Rebase::none, .change = {}, .reportFailure = false});
}

}  // namespace wd

/*
 * Counts the online matches that wait for the logged-in user and publishes the number as the icon
 * badge, in the app state and on the backend installation. A stored time stamp limits how often
 * the count runs, and a call that comes too early leaves the previous badge as it is.
 */
#include "core/AppState.h"
#include "core/Constants.h"
#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "match/GameManager.h"
#include "match/GameNumberRules.h"
#include "match/Parse.h"
#include "match/StoredNumbers.h"
#include "match/User.h"
#include "platform/Clock.h"

namespace wd {

namespace {

// An online match that is not over and waits for the user: to move, to start the next
// game, or to accept the challenge.
bool needsTheUser(const MatchState& match, const std::optional<std::string>& username) {
    if (match.matchType != turnBasedPlay || match.matchOver) return false;
    const MatchGame* game = match.game(currentGameNoInt(match, username));
    // A user without a seat, or a match without the current game, counts as not waiting. Both
    // pointers must be checked before the last line reads them.
    const auto color = theLoggedInPlayerColor(match, username);
    const MatchPlayer* seat = color ? match.player(*color) : nullptr;
    if (game == nullptr || seat == nullptr) return false;
    return game->currentPlayerColor == *color || game->gameOver || !seat->challengeAccepted;
}

}  // namespace

void GameManager::updateIconBadge() {
    Services& s = services();
    const std::int64_t now = s.clock.unixTime();
    const auto last = storedNumber(s.database.userDefaultsValueForKey(userDefaultKeys::badgeUpdatedTimeStamp));
    // With a limit of 60 and a last update at 1000, a call at 1059 returns and one at 1060 counts
    // again. Without a stored stamp the count goes ahead.
    if (last && now < *last + s.defaults.matchRefreshTimeLimit) return;
    s.database.userDefaultsUpdateValueWithKey(std::to_string(now), userDefaultKeys::badgeUpdatedTimeStamp);

    const auto username = loggedInUsername();
    int count = 0;
    for (const auto& [id, match] : listOfMatches)
        if (needsTheUser(match, username)) ++count;
    s.appState.iconBadge = count;

    // The device's own installation only.
    const auto& pushId = s.user.loggedInUser.devicePushId;
    if (pushId && !pushId->empty()) s.parse.updateInstallation(*pushId, nlohmann::json{{"badge", count}});
}

}  // namespace wd

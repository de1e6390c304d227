/*
 * Picks the match whose move deadline is nearest and replaces the pending local notifications with
 * one note about it. The scheduling function clears first, asks the choosing function for a
 * candidate, and builds a note only if there is one. Nothing is kept between calls: time, matches
 * and the seconds-left callback come in as arguments.
 */
#include "app/MoveReminder.h"

#include <nlohmann/json.hpp>

#include "core/Constants.h"
#include "match/GameNumberRules.h"
#include "match/MatchState.h"

namespace wd {

std::optional<MoveReminderChoice> chooseMatchForMoveReminder(std::map<std::string, MatchState>& listOfMatches,
                                                             const std::optional<std::string>& loggedInUsername,
                                                             const SecondsLeftToMove& secondsLeft, int maxDays) {
    // An empty std::function would throw when called, so no callback means no choice.
    if (!secondsLeft) return std::nullopt;
    // The 64-bit factor keeps the product from overflowing int, which it would from 24856 days on.
    std::int64_t bound = std::int64_t{86400} * maxDays;
    std::optional<MoveReminderChoice> chosen;
    for (auto& [id, match] : listOfMatches) {
        if (match.matchType != turnBasedPlay || match.matchOver) continue;
        const auto mine = theLoggedInPlayerColor(match, loggedInUsername);
        if (!mine || mine != thePlayerColorWhoseTurnItIs(match, loggedInUsername)) continue;
        const std::int64_t left = secondsLeft(match);
        // The bound shrinks with each hit: with maxDays 2 it starts at 172800, and matches with
        // 90000, 50000 and 50000 seconds left lower it to 90000, then 50000. The third is not
        // strictly less, so the earlier key wins a tie.
        if (left < bound) {
            bound = left;
            // A match without an objectId is named by its key in the list.
            chosen = MoveReminderChoice{match.objectId.value_or(id), left};
        }
    }
    return chosen;
}

std::optional<MoveReminderChoice> scheduleMoveReminder(platform::LocalNotifications& notifications,
                                                       std::int64_t nowUnixTime,
                                                       std::map<std::string, MatchState>& listOfMatches,
                                                       const std::optional<std::string>& loggedInUsername,
                                                       const SecondsLeftToMove& secondsLeft, int maxDays,
                                                       const std::string& alert) {
    // Comes before the choice, so that an outdated reminder also goes when no match qualifies now.
    notifications.cancelAll();
    auto choice = chooseMatchForMoveReminder(listOfMatches, loggedInUsername, secondsLeft, maxDays);
    if (!choice) return choice;
    platform::LocalNotification note;
    note.alert = alert;
    note.sound = "magic.wav";
    note.customJson = nlohmann::json{{"matchObjectId", choice->matchObjectId}}.dump();
    // With 7200 seconds left at time 1000000, the note fires at 1003600.
    note.fireAtUnixTime = nowUnixTime + choice->secondsLeft - 3600;
    notifications.schedule(std::move(note));
    return choice;
}

}  // namespace wd

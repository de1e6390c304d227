#pragma once
// The local move reminder, scheduled on suspend and exit: one note, an hour before the
// deadline of the online match, not over, in which the user is to move and which has the
// least time left, provided that it is less than Defaults.maxDays days.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/LocalNotifications.h"

namespace wd {

struct MatchState;

struct MoveReminderChoice {
    std::string matchObjectId;
    std::int64_t secondsLeft = 0;
    friend bool operator==(const MoveReminderChoice&, const MoveReminderChoice&) = default;
};

// The seconds left for the current move of a match, never below 0 (the match manager's count).
using SecondsLeftToMove = std::function<std::int64_t(const MatchState& match)>;

// The match to remind of, scanned in the list's order; none without a qualifying match.
[[nodiscard]] std::optional<MoveReminderChoice> chooseMatchForMoveReminder(
    std::map<std::string, MatchState>& listOfMatches, const std::optional<std::string>& loggedInUsername,
    const SecondsLeftToMove& secondsLeft, int maxDays);

// Cancels the earlier reminder, then schedules the new one when a match qualifies; the note
// fires 3600 s before the deadline with `alert`, the sound "magic.wav" and custom.matchObjectId.
// Returns the choice.
std::optional<MoveReminderChoice> scheduleMoveReminder(platform::LocalNotifications& notifications,
                                                       std::int64_t nowUnixTime,
                                                       std::map<std::string, MatchState>& listOfMatches,
                                                       const std::optional<std::string>& loggedInUsername,
                                                       const SecondsLeftToMove& secondsLeft, int maxDays,
                                                       const std::string& alert);

}  // namespace wd

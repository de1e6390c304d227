/*
 * Works out how long a player has left to move, as seconds or as a short localized text, from
 * maxDays and the time since the last save.
 */
#include <algorithm>

#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "match/GameManager.h"
#include "platform/Clock.h"

namespace wd {

namespace {

// Its 64-bit type makes maxDays * kDay a 64-bit product.
constexpr std::int64_t kDay = 86400;

// Seconds since the last save; a lastSaved ahead of the clock counts as now.
std::int64_t elapsedSince(const MatchState& match, std::int64_t now) {
    return std::max<std::int64_t>(now - match.lastSaved.value_or(now), 0);
}

}  // namespace

std::int64_t GameManager::numberOfSecondsLeftToMoveForMatchState(const MatchState& match) const {
    // Without services the clock reads 0, so a match with a positive lastSaved counts as just
    // saved and has its full time left.
    const std::int64_t now = s_ ? s_->clock.unixTime() : 0;
    return std::max<std::int64_t>(match.maxDays * kDay - elapsedSince(match, now), 0);
}

std::string GameManager::timeLeftToMoveForMatchState(const MatchState& match) const {
    const auto& strings = s_->strings;
    const std::int64_t r = match.maxDays * kDay - elapsedSince(match, s_->clock.unixTime());
    if (r <= 0) return strings.localize("time's up");
    // Whole units, counted down from the largest; r is positive here.
    std::int64_t d = r / kDay;
    // For r = 100000 this gives d = 1, h = 27 - 24 = 3 and m = 1666 - 180 - 1440 = 46, shown as 1d
    // 3h.
    std::int64_t h = r / 3600 - 24 * d;
    const std::int64_t m = r / 60 - 60 * h - 1440 * d;
    // The last hour of a day rounds up: 86399 seconds are 23h 59m and show as 1d, while exactly
    // 23h stays.
    if (h == 23 && m > 0) h = 24;
    if (h == 24) {
        h = 0;
        ++d;
    }
    const std::string one = strings.localize("%s%s left");
    const std::string two = strings.localize("%s%s %s%s left");
    if (d == 0 && h == 0) return formatText(one, {m, "m"});
    if (d == 0 && m <= 0) return formatText(one, {h, "h"});
    if (d == 0) return formatText(two, {h, "h", m, "m"});
    if (h <= 0) return formatText(one, {d, "d"});
    return formatText(two, {d, "d", h, "h"});
}

}  // namespace wd

#pragma once
// Which section of the match list a match belongs to, the order of the sections and of the
// matches inside them, the challenge alert's text and the cutting of long names. Free of
// drawing, so that the list's rules can be checked on their own.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/MatchState.h"

namespace wd {

class LocalizedStrings;

enum class MatchListSection { challenges, yours, theirs, passAndPlay, complete };

// The sections in the order the list shows them.
inline constexpr MatchListSection matchListSections[] = {MatchListSection::challenges, MatchListSection::yours,
                                                         MatchListSection::theirs, MatchListSection::passAndPlay,
                                                         MatchListSection::complete};

// "challenges", "yours", "theirs", "p&p", "complete".
[[nodiscard]] const char* matchListSectionKey(MatchListSection section);
// The localisation key of the section's title.
[[nodiscard]] const char* matchListSectionTitleKey(MatchListSection section);
// Rows of "p&p" and "complete" can be deleted.
[[nodiscard]] bool matchListSectionAllowsDelete(MatchListSection section);

// The section of a match for the logged-in user (none: nobody); none when the match's
// current game is missing or has no colour to move (such a match gets no row).
[[nodiscard]] std::optional<MatchListSection> matchListSectionFor(const MatchState& match,
                                                                  const std::optional<std::string>& loggedInUsername);

struct MatchListGroup {
    MatchListSection section;
    std::vector<std::string> objectIds;  // newest save first, then by id
};
// The non-empty sections in list order with their matches.
[[nodiscard]] std::vector<MatchListGroup> sortMatchesIntoSections(const std::map<std::string, MatchState>& matches,
                                                                  const std::optional<std::string>& loggedInUsername);

// An online match not over whose challenge the user's seat has not accepted yet.
[[nodiscard]] bool matchIsAnOpenChallenge(const MatchState& match, const std::optional<std::string>& loggedInUsername);

// The challenge alert's message: board size, days, guesses ("infinite" for `unlimitedGuesses`)
// and the closing sentence, each localised.
[[nodiscard]] std::string challengeAlertMessage(const MatchState& match, const LocalizedStrings& strings,
                                                int unlimitedGuesses);

// The name as it fits: unchanged when narrower than `limit`; otherwise cut from its end, a
// whole character at a time, until the cut name followed by "..." is narrower than `limit`.
[[nodiscard]] std::string nameCutToWidth(const std::string& name, double limit,
                                         const std::function<double(const std::string&)>& widthOf);

}  // namespace wd

/*
 * Decides where each match goes in the match list and supplies the texts that go with it.
 * sortMatchesIntoSections() asks matchListSectionFor() about each match, collects the answers by
 * section, sorts each section by save time and gives out the groups in the order of
 * matchListSections. The section rules lean on the current game, the logged-in player's colour and
 * that player's seat. Nothing is kept between calls, so the result depends on the arguments alone.
 */
#include "screens/MatchListSections.h"

#include <algorithm>

#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "match/GameNumberRules.h"

namespace wd {

const char* matchListSectionKey(MatchListSection section) {
    switch (section) {
        case MatchListSection::challenges: return "challenges";
        case MatchListSection::yours: return "yours";
        case MatchListSection::theirs: return "theirs";
        case MatchListSection::passAndPlay: return "p&p";
        case MatchListSection::complete: return "complete";
    }
    return "";
}

const char* matchListSectionTitleKey(MatchListSection section) {
    switch (section) {
        case MatchListSection::challenges: return "Challenges";
        case MatchListSection::yours: return "Your Move";
        case MatchListSection::theirs: return "Their Move";
        case MatchListSection::passAndPlay: return "Pass & Play";
        case MatchListSection::complete: return "Completed Matches";
    }
    return "";
}

bool matchListSectionAllowsDelete(MatchListSection section) {
    return section == MatchListSection::passAndPlay || section == MatchListSection::complete;
}

std::optional<MatchListSection> matchListSectionFor(const MatchState& match,
                                                    const std::optional<std::string>& loggedInUsername) {
    const auto it = match.games.find(currentGameNo(match, loggedInUsername));
    // Both conditions must hold before any section is chosen, so even a finished match gets no row
    // without a current game and a colour to move.
    if (it == match.games.end() || it->second.currentPlayerColor.empty()) return std::nullopt;
    const MatchGame& game = it->second;
    // The order of the tests decides overlaps: a finished pass-and-play match is complete, and an
    // unaccepted challenge stays among the challenges even when it is the user's turn.
    if (match.matchOver) return MatchListSection::complete;
    if (match.matchType == passAndPlay) return MatchListSection::passAndPlay;
    const auto color = theLoggedInPlayerColor(match, loggedInUsername);
    const MatchPlayer* seat = color ? match.player(*color) : nullptr;
    if (seat && !seat->challengeAccepted) return MatchListSection::challenges;
    // A game that is over while its match goes on counts as the user's, whoever has the move.
    // Without a colour for the user, a running game falls through to theirs.
    if ((color && game.currentPlayerColor == *color) || game.gameOver) return MatchListSection::yours;
    return MatchListSection::theirs;
}

std::vector<MatchListGroup> sortMatchesIntoSections(const std::map<std::string, MatchState>& matches,
                                                    const std::optional<std::string>& loggedInUsername) {
    // Holds pointers to the entries of matches, so no match state is copied; they stay valid
    // because the map is not changed here.
    std::map<MatchListSection, std::vector<const std::pair<const std::string, MatchState>*>> bySection;
    for (const auto& entry : matches)
        if (const auto section = matchListSectionFor(entry.second, loggedInUsername))
            bySection[*section].push_back(&entry);
    std::vector<MatchListGroup> out;
    for (const MatchListSection section : matchListSections) {
        auto found = bySection.find(section);
        if (found == bySection.end()) continue;
        auto& entries = found->second;
        // The entries arrive in id order and a stable sort keeps that order for ties. With saves
        // a=5, b=9, c=5 the result is b, a, c; a match without a save time counts as 0 and sinks
        // to the end.
        std::stable_sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) {
            return a->second.lastSaved.value_or(0) > b->second.lastSaved.value_or(0);
        });
        MatchListGroup group{section, {}};
        for (const auto* e : entries) group.objectIds.push_back(e->first);
        out.push_back(std::move(group));
    }
    return out;
}

bool matchIsAnOpenChallenge(const MatchState& match, const std::optional<std::string>& loggedInUsername) {
    if (match.matchType != turnBasedPlay || match.matchOver) return false;
    const auto color = theLoggedInPlayerColor(match, loggedInUsername);
    const MatchPlayer* seat = color ? match.player(*color) : nullptr;
    return seat && !seat->challengeAccepted;
}

std::string challengeAlertMessage(const MatchState& match, const LocalizedStrings& strings, int unlimitedGuesses) {
    const std::string size = std::to_string(match.boardSize);
    const std::string guesses =
        match.maxGuesses == unlimitedGuesses ? strings.localize("infinite") : std::to_string(match.maxGuesses);
    return formatText(strings.localize("Board Size: %s x %s"), {size, size}) + "\n" +
           formatText(strings.localize("Days Between Moves: %s"), {std::to_string(match.maxDays)}) + "\n" +
           formatText(strings.localize("Max Word Guesses: %s"), {guesses}) + "\n\n" +
           strings.localize("acceptChallengeMessage");
}

namespace {
// The byte length of the text without its last whole character.
std::size_t withoutLastCharacter(const std::string& s) {
    std::size_t n = s.size();
    // UTF-8 continuation bytes have the form 10xxxxxx, so the loop steps back over them to the
    // lead byte. For "né" (3 bytes) n goes from 2 to 1, which leaves "n".
    if (n == 0) return 0;
    --n;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0U) == 0x80U) --n;
    return n;
}
}  // namespace

std::string nameCutToWidth(const std::string& name, double limit,
                           const std::function<double(const std::string&)>& widthOf) {
    if (widthOf(name) < limit) return name;
    std::string cut = name;
    // Ends even when nothing fits: once cut is empty the result is "..." alone, which may then be
    // wider than the limit.
    while (!cut.empty()) {
        cut.resize(withoutLastCharacter(cut));
        if (widthOf(cut + "...") < limit) break;
    }
    return cut + "...";
}

}  // namespace wd

#pragma once
// The match being configured on the new-match screen: the player count, the kind of match,
// the board size, guesses and days, and the four seats with their colours. Free of drawing,
// so that the screen's rules can be checked on their own.
#include <array>
#include <map>
#include <optional>
#include <string>

#include "core/Constants.h"
#include "match/MatchOptions.h"
#include "match/MatchPlayer.h"
#include "match/UserRecord.h"

namespace wd {

class LocalizedStrings;

struct NewMatchSceneSetup {
    static constexpr int seatCount = 4;

    std::string seat1Color = "Blue";
    int numberOfPlayers = 2;
    std::string matchType = passAndPlay;
    int boardSize = 11;
    int maxGuesses = 999999;
    int maxDays = 5;
    std::array<MatchPlayer, seatCount> seats{};

    // What a reset goes back to: the default names come from `strings`; an online match
    // with a logged-in user seats that user in seat 1.
    static NewMatchSceneSetup starting(const LocalizedStrings& strings, const UserRecord& user);

    [[nodiscard]] bool isOnline() const { return matchType == turnBasedPlay; }
    // Seat `seat` (1..4) as it starts: the default name, no id, no colour.
    [[nodiscard]] static MatchPlayer seatTemplate(int seat, const LocalizedStrings& strings);
    // Every seat back to its template; seat 1 is the user in an online match.
    void resetSeats(const LocalizedStrings& strings, const UserRecord& user);
    // Seats within the count take the turn order's colours for the seat-1 colour; the others
    // lose theirs and go back to their templates.
    void refreshColors(const LocalizedStrings& strings);

    enum class Pick { taken, alreadyAdded, self };
    // An opponent from the finder for seat 2..4. The user cannot play themself and nobody
    // sits twice; a taken pick keeps the seat's colour.
    Pick pickOpponent(int seat, const UserRecord& picked, const std::optional<std::string>& loggedInUsername);

    // The seats that play, keyed by colour: online, every seat with an id (their colours
    // follow the turn order for the seats taken, so each seated colour starts one game);
    // pass-and-play, the first `numberOfPlayers` seats.
    [[nodiscard]] std::map<std::string, MatchPlayer> playersForMatch() const;
    [[nodiscard]] MatchOptions options(const std::optional<std::string>& loggedInUsername) const;
};

}  // namespace wd

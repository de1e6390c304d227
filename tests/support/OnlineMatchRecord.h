#pragma once
// A new two-player online match on a 7 × 7 board, as the new-match screen makes it: Blue is
// the creator and moves first, Red is invited.
#include <map>
#include <string>

#include "core/Constants.h"
#include "match/MatchOptions.h"
#include "match/MatchState.h"
#include "platform/Clock.h"

namespace wdtest {

struct Seat {
    std::string username, userId;
};

inline wd::MatchState newOnlineMatch(const platform::Clock& clock, const Seat& blue, const Seat& red) {
    std::map<std::string, wd::MatchPlayer> players;
    for (const auto& [color, seat] : {std::pair<std::string, const Seat*>{wd::blue, &blue}, {wd::red, &red}}) {
        wd::MatchPlayer p;
        p.username = seat->username;
        p.objectId = seat->userId;
        p.color = color;
        players[color] = p;
    }
    wd::MatchOptions options;
    options.firstTurnPlayerColor = wd::blue;
    options.matchType = wd::turnBasedPlay;
    options.boardSize = 7;
    options.matchCreatorUsername = blue.username;
    return wd::MatchState::newWithPlayersAndOptions(players, options, clock, blue.username);
}

}  // namespace wdtest

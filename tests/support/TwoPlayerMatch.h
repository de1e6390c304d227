#pragma once
// An online match between Ann (Red, id "u-ann") and Bob (Blue, id "u-bob"), both challenges
// accepted: game 1 started by Red with Red to move, game 2 started by Blue.
#include <cstdint>
#include <string>
#include <tuple>

#include "match/MatchState.h"

namespace wdtest {

inline wd::MatchState annAgainstBob(const std::string& objectId, std::int64_t lastSaved = 0) {
    wd::MatchState m;
    m.objectId = objectId;
    m.matchType = wd::turnBasedPlay;
    m.lastSaved = lastSaved;
    for (const auto& [name, id, color] : {std::tuple{"ann", "u-ann", "Red"}, std::tuple{"bob", "u-bob", "Blue"}}) {
        wd::MatchPlayer p;
        p.username = name;
        p.objectId = id;
        p.color = color;
        p.challengeAccepted = true;
        m.players[color] = p;
    }
    m.redPlayerObjectId = "u-ann";
    m.bluePlayerObjectId = "u-bob";
    wd::MatchGame g1, g2;
    g1.firstTurnPlayer = g1.currentPlayerColor = "Red";
    g2.firstTurnPlayer = g2.currentPlayerColor = "Blue";
    m.games = {{"1", g1}, {"2", g2}};
    return m;
}

}  // namespace wdtest

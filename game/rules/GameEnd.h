#pragma once
// The end of a game on the device whose move ended it: the other seated players' rack
// tiles count against them, the seated top scorers win (Red, Yellow, Blue, Green), and the
// last game ends the match, whose totals decide its winners and the statistics each
// player's record gains. No drawing, and nothing is sent from here.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/PlayingBoard.h"
#include "match/MatchState.h"

namespace wd {

// One call of the backend function "incrementStats".
struct StatisticCall {
    std::string objectId;             // the player's user id
    std::string propertyToIncrement;  // "wins", "draws" or "losses"
    bool incrementTotalGames = true;
    int incrementBy = 1;
    std::string matchObjectId;        // the match that earned it; the backend counts it once

    [[nodiscard]] nlohmann::json params() const;
    friend bool operator==(const StatisticCall&, const StatisticCall&) = default;
};

struct GameEndTexts {
    std::string drewGame;        // "%s drew game %s with equal scores of %s"
    std::string wonGame;         // "%s has won game %s with a score of %s"
    std::string drewMatch;       // "%s have drawn the match with equal scores of %s"
    std::string wonMatch;        // "%s has won the match with a score of %s"
    std::string andText;
};

struct GameEndResult {
    std::string resultText;  // the game's sentence, or at the end of the match the match's alone
    bool matchEnded = false;
    // Online and at the end of the match: one per seat with a user id and a username. The
    // caller sends them once the save that ends the match has landed.
    std::vector<StatisticCall> statistics;
};

// A seated colour's name in winners lists and texts: its username, or the colour text.
[[nodiscard]] std::string nameOfSeat(const MatchState& match, const std::string& color);

// The seated colours at the top of `scores`, in the order Red, Yellow, Blue, Green; `top`
// receives that score. A colour without a seat never wins, whatever it holds.
[[nodiscard]] std::vector<std::string> topSeatedColors(const MatchState& match,
                                                       const std::map<std::string, int>& scores, int& top);

// Ends game `gameNo` (its key; the last one ends the match). `mover` loses nothing for
// his rack; `racks` are the tiles on each colour's rack.
GameEndResult endGameAndReturnResultMessage(MatchState& match, int gameNo, const std::string& mover,
                                            const std::map<std::string, PlayingBoard::TileMap>& racks,
                                            const GameEndTexts& texts);

}  // namespace wd

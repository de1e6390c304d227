#pragma once
// One game of a match (an entry of `games`): a score per colour, who starts and who
// moves, the saved tile places and the result.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "match/TileInfoEntry.h"

namespace wd {

// A colour's entry in one game; every game holds one for each of the four colours.
struct ColorScore {
    int score = 0;
    bool winMessageShown = false;  // that colour's player has seen the end-of-game popup
    nlohmann::json extra;  // fields this version does not know (null when none)

    friend bool operator==(const ColorScore&, const ColorScore&) = default;
};

struct MatchGame {
    std::map<std::string, ColorScore> colorScores;  // "Red", "Yellow", "Blue", "Green"
    bool gameOver = false;
    std::string firstTurnPlayer;     // "Blue" by default
    std::string currentPlayerColor;  // "Blue" by default
    bool racksSaved = false;
    std::map<std::string, TileInfoEntry> tileInfo;  // tile key as decimal text → saved place
    std::vector<std::string> winners;
    int numberOfWordsOnBoard = 0;
    std::string endGameMessage;
    nlohmann::json extra;  // fields this version does not know (null when none)

    MatchGame();  // the defaults: every colour {0, false}, Blue first and to move

    // The colour's entry, created with {0, false} when missing.
    ColorScore& scoreFor(const std::string& color) { return colorScores[color]; }
    // The colour's score; 0 for a colour without an entry.
    [[nodiscard]] int scoreOf(const std::string& color) const;

    // A record read from anything: a non-object or a wrong field gives the defaults there.
    [[nodiscard]] static MatchGame fromJson(const nlohmann::json& j);
    [[nodiscard]] nlohmann::json toJson() const;

    friend bool operator==(const MatchGame&, const MatchGame&) = default;
};

}  // namespace wd

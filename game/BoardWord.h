#pragma once
// A word found by the board's scan.
#include <string>
#include <vector>

#include "game/BoardSquare.h"

namespace wd {

struct BoardWord {
    std::string word;                   // its letters joined
    std::vector<BoardSquare> boardTiles;  // copies of its squares in reading order
    std::string key;                    // "CAT.hor5" for a row word, "DOG.ver12" for a column word
};

}  // namespace wd

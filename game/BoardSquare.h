#pragma once
// One square of the diamond board (a BoardTile of the board view), as the model sees it.
#include <optional>
#include <string>

#include "game/LetterTileData.h"

namespace wd {

struct BoardSquare {
    int row = 0, col = 0;
    std::string playerColor;  // owner of its zone, or "none"
    std::string scoringZone;  // "bottom", "left", "top", "right" or "none"
    int scoreMultiplier = 0;  // 0 in the neutral area, k at the apex
    int boardTileID = 0;      // running number in row-major order, from 1
    bool isCenterTile = false;
    bool isApexTile = false;  // one of the four tips, drawn with an apex star
    bool isColored = false;   // filled with its owner's colour
    LetterTileRef letterTile;  // the tile linked to it
    std::optional<int> score;  // scoreMultiplier × the linked tile's value while linked
    double x = 0, y = 0;       // tileWidth × col, tileWidth × row inside the board's square group

    [[nodiscard]] SquarePos pos() const { return {row, col}; }
    // The key of the square in the board's map: row, comma, column ("7,13").
    [[nodiscard]] std::string key() const { return std::to_string(row) + "," + std::to_string(col); }
};

}  // namespace wd

#pragma once
// The game fields of one letter tile, free of drawing: the board model links tiles to
// squares through them, the game screen moves them between bag, rack and board, and the
// drawn LetterTile holds one of these.
#include <memory>
#include <optional>
#include <string>

namespace wd {

// A square's place on the board: row and column, 1 to 2N − 1.
struct SquarePos {
    int row = 0;
    int col = 0;
    friend bool operator==(const SquarePos&, const SquarePos&) = default;
};

struct LetterTileData {
    std::string letter;       // "A" to "Z"; a glyph or empty text on the tile-messaging screen
    int value = 0;
    std::string playerColor;  // the owner's colour
    int letterTileKey = 0;    // 1 to 200
    std::string location = "bag";  // "bag", "rack" or "board"
    std::optional<int> rackIndex;  // the home rack slot, 1 to 7
    std::optional<double> tileRackX, tileRackY;
    bool alreadyPlayed = false;  // committed in an earlier move
    bool inScoringZone = false;  // committed on a square with a multiplier above 0
    bool wendraked = false;      // an already-played tile moved to another square this turn
    std::optional<int> row, col;
    std::optional<SquarePos> boardTile;          // the linked square
    std::optional<int> boardTileID;              // the linked square's id
    std::optional<SquarePos> previousBoardTile;  // the square of its last commit
    std::optional<int> swapRackTile;             // the swap slot that holds it
    std::optional<double> tempX, tempY;          // end point of its part in the last-move animation
    bool placedOnBoard = false;                  // tile-messaging screen only
};

// Tiles are shared between the screen that owns them and the squares they lie on.
using LetterTileRef = std::shared_ptr<LetterTileData>;

}  // namespace wd

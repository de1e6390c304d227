#pragma once
// The tile set, the same for every board size: per colour 50 tiles, no blanks, and the
// tile keys that every device shares (Blue 1–50, Green 51–100, Red 101–150,
// Yellow 151–200; each block in letter order, each letter repeated by its count).
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wd {

// One tile of a match as the tile set numbers it.
struct TileSpec {
    int letterTileKey = 0;  // 1 to 200
    std::string letter;     // "A" to "Z"
    int value = 0;
    std::string playerColor;
};

struct BoardConfig {
    static constexpr int tilesPerColor = 50;
    static constexpr int numberOfTiles = 200;

    // "A" to "Z" in order.
    [[nodiscard]] static const std::vector<std::string>& letters();
    // Letter → count and letter → value; one table for every board size (7 to 15).
    [[nodiscard]] static const std::map<std::string, int>& numberOfLetterTiles(int boardSize);
    [[nodiscard]] static const std::map<std::string, int>& letterValues(int boardSize);

    // The colours in the order of the key blocks: Blue, Green, Red, Yellow.
    [[nodiscard]] static const std::array<std::string, 4>& keyBlockColors();
    // The tile with a key from 1 to 200; none for any other number.
    [[nodiscard]] static std::optional<TileSpec> tileForKey(int letterTileKey, int boardSize = 11);
    // All 200 tiles in key order.
    [[nodiscard]] static std::vector<TileSpec> allTiles(int boardSize = 11);

    // Images of the board squares.
    static constexpr const char* redTile = "Assets/boardTileRed.png";
    static constexpr const char* yellowTile = "Assets/boardTileYellow.png";
    static constexpr const char* blueTile = "Assets/boardTileBlue.png";
    static constexpr const char* greenTile = "Assets/boardTileGreen.png";
    static constexpr const char* redStar = "Assets/boardTileRedCorner.png";
    static constexpr const char* yellowStar = "Assets/boardTileYellowCorner.png";
    static constexpr const char* blueStar = "Assets/boardTileBlueCorner.png";
    static constexpr const char* greenStar = "Assets/boardTileGreenCorner.png";
    static constexpr const char* centerStar = "Assets/boardCenterTile.png";
};

}  // namespace wd

/*
 * Derives the whole tile set from one letter table, so counts, values and key numbers stay in
 * step. The accessors build their containers from the table on first use and return references to
 * those shared statics. tileForKey finds one tile by arithmetic and allTiles lists them in
 * sequence; both walk colours and letters in the same order, which keeps their keys in agreement.
 */
#include "match/BoardConfig.h"

#include "core/Constants.h"

namespace wd {

namespace {

struct LetterRow {
    const char* letter;
    int count;
    int value;
};

// The counts must add up to tilesPerColor (50), and the row order fixes the keys: moving a row or
// changing a count renumbers the tiles behind it.
constexpr std::array<LetterRow, 26> kLetterTable = {{
    {"A", 4, 1}, {"B", 1, 2}, {"C", 1, 2}, {"D", 1, 2},  {"E", 9, 1}, {"F", 1, 4},  {"G", 1, 4},
    {"H", 1, 3}, {"I", 4, 1}, {"J", 1, 10}, {"K", 1, 7}, {"L", 1, 2}, {"M", 1, 3},  {"N", 1, 2},
    {"O", 3, 1}, {"P", 1, 2}, {"Q", 1, 12}, {"R", 3, 1}, {"S", 4, 1}, {"T", 2, 2},  {"U", 3, 2},
    {"V", 1, 4}, {"W", 1, 4}, {"X", 1, 10}, {"Y", 1, 3}, {"Z", 1, 10},
}};

}  // namespace

const std::vector<std::string>& BoardConfig::letters() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> l;
        for (const auto& row : kLetterTable) l.emplace_back(row.letter);
        return l;
    }();
    return list;
}

const std::map<std::string, int>& BoardConfig::numberOfLetterTiles(int /*boardSize*/) {
    static const std::map<std::string, int> counts = [] {
        std::map<std::string, int> m;
        for (const auto& row : kLetterTable) m[row.letter] = row.count;
        return m;
    }();
    return counts;
}

const std::map<std::string, int>& BoardConfig::letterValues(int /*boardSize*/) {
    static const std::map<std::string, int> values = [] {
        std::map<std::string, int> m;
        for (const auto& row : kLetterTable) m[row.letter] = row.value;
        return m;
    }();
    return values;
}

const std::array<std::string, 4>& BoardConfig::keyBlockColors() {
    static const std::array<std::string, 4> colors = {blue, green, red, yellow};
    return colors;
}

std::optional<TileSpec> BoardConfig::tileForKey(int letterTileKey, int boardSize) {
    if (letterTileKey < 1 || letterTileKey > numberOfTiles) return std::nullopt;
    const int block = (letterTileKey - 1) / tilesPerColor;
    // Key 57 gives block 1 (Green) and place 6; A takes four places, B and C one each, which
    // leaves 0 and so lands on D.
    int place = (letterTileKey - 1) % tilesPerColor;  // 0-based place inside the colour's block
    const auto& counts = numberOfLetterTiles(boardSize);
    for (const auto& letter : letters()) {
        const int count = counts.at(letter);
        if (place < count)
            return TileSpec{letterTileKey, letter, letterValues(boardSize).at(letter), keyBlockColors()[block]};
        place -= count;
    }
    // Reached only if the table's counts add up to less than tilesPerColor.
    return std::nullopt;
}

std::vector<TileSpec> BoardConfig::allTiles(int boardSize) {
    std::vector<TileSpec> tiles;
    tiles.reserve(numberOfTiles);
    int key = 1;
    for (const auto& color : keyBlockColors())
        for (const auto& letter : letters())
            for (int i = 0; i < numberOfLetterTiles(boardSize).at(letter); ++i)
                tiles.push_back(TileSpec{key++, letter, letterValues(boardSize).at(letter), color});
    return tiles;
}

}  // namespace wd

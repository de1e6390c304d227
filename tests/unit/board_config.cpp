// The tile set and the tile keys that every device shares.
#include <gtest/gtest.h>

#include <numeric>

#include "core/Constants.h"
#include "match/BoardConfig.h"

namespace wd {
namespace {

TEST(BoardConfig, FiftyTilesWorth123PerColourForEverySize) {
    for (int size : {7, 9, 11, 13, 15}) {
        int count = 0, worth = 0;
        for (const auto& letter : BoardConfig::letters()) {
            // at() throws for a letter without an entry, so a gap in either table fails the test
            // instead of counting as zero.
            count += BoardConfig::numberOfLetterTiles(size).at(letter);
            worth += BoardConfig::numberOfLetterTiles(size).at(letter) * BoardConfig::letterValues(size).at(letter);
        }
        EXPECT_EQ(count, 50) << size;
        EXPECT_EQ(worth, 123) << size;
    }
    EXPECT_EQ(BoardConfig::letters().size(), 26U);
    EXPECT_EQ(BoardConfig::letters().front(), "A");
    EXPECT_EQ(BoardConfig::letters().back(), "Z");
}

TEST(BoardConfig, TileKeys) {
    struct Case {
        int key;
        std::string color, letter;
        int value;
    };
    // Keys run from 1 to 200, fifty per colour in the order blue, green, red, yellow, and by
    // letter within a colour. Key 133 is the 33rd red tile, a Q worth 12. A letter with several
    // tiles takes neighbouring keys: blue A has 1 to 4 and blue E has 8 to 16.
    const std::vector<Case> cases = {
        {1, blue, "A", 1},    {4, blue, "A", 1},     {5, blue, "B", 2},      {7, blue, "D", 2},
        {8, blue, "E", 1},    {16, blue, "E", 1},    {17, blue, "F", 4},     {50, blue, "Z", 10},
        {51, green, "A", 1},  {100, green, "Z", 10}, {101, red, "A", 1},     {133, red, "Q", 12},
        {150, red, "Z", 10},  {151, yellow, "A", 1}, {200, yellow, "Z", 10},
    };
    for (const auto& c : cases) {
        // Adds the key to a failure message, since the checks below do not print it themselves.
        SCOPED_TRACE(c.key);
        const auto tile = BoardConfig::tileForKey(c.key);
        ASSERT_TRUE(tile.has_value());
        EXPECT_EQ(tile->letterTileKey, c.key);
        EXPECT_EQ(tile->playerColor, c.color);
        EXPECT_EQ(tile->letter, c.letter);
        EXPECT_EQ(tile->value, c.value);
    }
    // The first keys outside the range on either side; they give an empty optional.
    EXPECT_FALSE(BoardConfig::tileForKey(0).has_value());
    EXPECT_FALSE(BoardConfig::tileForKey(201).has_value());
}

TEST(BoardConfig, AllTilesAreInKeyOrderAndAgreeWithTileForKey) {
    const auto tiles = BoardConfig::allTiles();
    ASSERT_EQ(tiles.size(), 200U);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // Index 0 holds key 1, hence the shift by one.
        const auto one = BoardConfig::tileForKey(static_cast<int>(i) + 1);
        ASSERT_TRUE(one.has_value());
        EXPECT_EQ(tiles[i].letterTileKey, static_cast<int>(i) + 1);
        EXPECT_EQ(tiles[i].letter, one->letter);
        EXPECT_EQ(tiles[i].playerColor, one->playerColor);
    }
}

}  // namespace
}  // namespace wd

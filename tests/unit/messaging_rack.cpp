// The rack rules of the tile-messaging screen: the nine sets and their slot texts, the
// cycles of sets and colours, the panel's slot places, the finger thresholds and the drop
// test over the board.
#include <gtest/gtest.h>

#include <set>

#include "core/Constants.h"
#include "core/Defaults.h"
#include "game/LetterTile.h"
#include "platform/DeviceInfo.h"
#include "platform/Settings.h"
#include "screens/MessagingRack.h"

namespace wd {
namespace {

using namespace messaging;

// A fixed desktop device with default settings, so the fonts and texts do not depend on the
// machine running the tests. The pixel size is given twice, in the device fields and in the
// display configuration, and the two must agree.
Defaults desktopDefaults() {
    platform::DeviceInfo device;
    device.pixelWidth = 800;
    device.pixelHeight = 1200;
    device.model = "Desktop";
    device.platformName = "Linux";
    device.systemFont = "DejaVu Sans";
    device.display = platform::DisplayConfig::forPixelSize(800, 1200);
    return Defaults(device, platform::Settings{}, "en_GB");
}

TEST(MessagingRack, NineSetsOfTwentySixSlotsWithTheirTextsTypesAndPictures) {
    const Defaults d = desktopDefaults();
    const auto sets = tileSets(d);
    ASSERT_EQ(sets.size(), 9U);
    // Strip texts slot by slot; the panel of set 1 is in keyboard order, the others in list order.
    EXPECT_EQ(slotText(sets[0], 1, false), "A");
    EXPECT_EQ(slotText(sets[0], 26, false), "Z");
    // The panel follows the keyboard rows: Q opens the first row of ten, A is therefore slot 11,
    // and M closes the last row at slot 26. The strip shows the same letters alphabetically.
    EXPECT_EQ(slotText(sets[0], 1, true), "Q");
    EXPECT_EQ(slotText(sets[0], 11, true), "A");
    EXPECT_EQ(slotText(sets[0], 26, true), "M");
    EXPECT_EQ(slotText(sets[1], 10, false), "0");
    EXPECT_EQ(slotText(sets[1], 17, true), "\"");
    EXPECT_EQ(slotText(sets[1], 23, false), "@");
    // The pound sign takes more than one byte in UTF-8, so slots have to be whole strings; picking
    // single bytes would break here and shift the slots after it.
    EXPECT_EQ(slotText(sets[1], 24, false), "£");
    EXPECT_EQ(slotText(sets[1], 26, false), "%");
    EXPECT_EQ(slotText(sets[2], 8, false), "7");   // H
    EXPECT_EQ(slotText(sets[2], 13, false), "2");  // M
    EXPECT_EQ(slotText(sets[3], 17, true), "4");   // q
    EXPECT_EQ(slotText(sets[3], 1, false), "a");
    EXPECT_EQ(slotText(sets[5], 26, false), "z");
    for (int s = 0; s < 6; ++s) {
        EXPECT_FALSE(sets[s].isBitmap) << s + 1;
        std::set<std::string> distinct;
        // Collecting the texts in a set shows duplicates: 26 distinct ones mean that no slot
        // repeats another.
        for (int slot = 1; slot <= slotCount; ++slot) distinct.insert(slotText(sets[s], slot, false));
        EXPECT_EQ(distinct.size(), 26U) << s + 1;
    }
    EXPECT_EQ(sets[0].tileType, LetterTile::typePlayingTile);
    EXPECT_EQ(sets[1].tileType, LetterTile::typePlayingTile);
    EXPECT_EQ(sets[2].font, d.fonts.emoji1);
    EXPECT_EQ(sets[4].font, d.fonts.emoji2);
    // Vector positions start at 0 while sets are counted from 1, so failures print s + 1. The
    // picture sets share the emoji type with the font-based ones; isBitmap tells them apart.
    for (int s = 2; s < 9; ++s) EXPECT_EQ(sets[s].tileType, LetterTile::emoji) << s + 1;
    // Picture sets: empty text, picture n in slot n.
    for (int s = 6; s < 9; ++s) {
        EXPECT_TRUE(sets[s].isBitmap);
        EXPECT_EQ(slotText(sets[s], 5, false), "");
        EXPECT_EQ(slotText(sets[s], 5, true), "");
    }
    // The file name counts the picture sets by themselves: position 6 is picture set 1 and
    // position 8 is picture set 3.
    EXPECT_EQ(slotPicture(sets[6], 1), "Assets/Emoticons/Emoji_Set_1_1.png");
    EXPECT_EQ(slotPicture(sets[8], 26), "Assets/Emoticons/Emoji_Set_3_26.png");
    EXPECT_FALSE(slotPicture(sets[0], 1));
    // Slots run from 1 to 26. The numbers just outside give an empty text and do not read past the
    // list.
    EXPECT_EQ(slotText(sets[0], 0, false), "");
    EXPECT_EQ(slotText(sets[0], 27, false), "");
}

TEST(MessagingRack, LettersTakeTheirValueForTheBoardSizeAndEverythingElseOne) {
    // Only a value above one is required, so the letter table can change without breaking this
    // test.
    EXPECT_GT(tileValue("Q", 15), 1);
    EXPECT_EQ(tileValue("E", 15), 1);
    EXPECT_EQ(tileValue("7", 11), 1);
    EXPECT_EQ(tileValue("!", 7), 1);
    EXPECT_EQ(tileValue("", 9), 1);
    EXPECT_EQ(tileValue("a", 15), 1);  // the lower-case picture glyphs have no value
}

TEST(MessagingRack, SetsAndColoursCycleBackToTheFirst) {
    int set = 1;
    // Eight steps from set 1 end at set 9, and the ninth step wraps to 1. There is no set 0.
    for (int i = 0; i < 8; ++i) set = nextSetIndex(set);
    EXPECT_EQ(set, 9);
    EXPECT_EQ(nextSetIndex(9), 1);
    std::vector<std::string> seen;
    int color = 1;
    // Five steps through four colours: the fifth must be Yellow again.
    for (int i = 0; i < 5; ++i) {
        seen.push_back(colorForIndex(color));
        color = nextColorIndex(color);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{yellow, blue, green, red, yellow}));
}

TEST(MessagingRack, PanelRowsOfTenNineAndSevenIndentedByHalfASlot) {
    // With a slot size of 80, the rows start at 80, 120 and 160, half a slot further in each time.
    // Slot 19 is the ninth of its row: 120 + 8 * 80 = 760. Slot 26 is the seventh of the last row:
    // 160 + 6 * 80 = 640.
    const double q = 80;
    struct Case {
        int slot;
        double x, y;
    };
    for (const Case c : {Case{1, 80, 80}, Case{10, 800, 80}, Case{11, 120, 160}, Case{19, 760, 160},
                         Case{20, 160, 240}, Case{26, 640, 240}}) {
        EXPECT_DOUBLE_EQ(panelSlotPlace(c.slot, q).x, c.x) << c.slot;
        EXPECT_DOUBLE_EQ(panelSlotPlace(c.slot, q).y, c.y) << c.slot;
    }
}

TEST(MessagingRack, ThresholdsTellATapASwipeAndAPickUp) {
    struct Case {
        double dx, dy;
        bool panelUp;
        MoveAnswer answer;
    };
    // With the panel down, more than 20 sideways scrolls and more than 10 up or down picks up;
    // exactly 20 and 10 still do nothing. The vertical test wins when both are passed, as with 30
    // and -11. With the panel up there is no strip to scroll, so a move of 1 is enough to pick up.
    for (const Case c : {Case{0, 0, false, MoveAnswer::nothing}, Case{20, 10, false, MoveAnswer::nothing},
                         Case{21, 0, false, MoveAnswer::scrollStrip}, Case{-25, 5, false, MoveAnswer::scrollStrip},
                         Case{0, 11, false, MoveAnswer::pickUp}, Case{30, -11, false, MoveAnswer::pickUp},
                         Case{1, 0, true, MoveAnswer::pickUp}, Case{25, 0, true, MoveAnswer::pickUp}})
        EXPECT_EQ(answerToMove(c.dx, c.dy, c.panelUp), c.answer) << c.dx << "," << c.dy << "," << c.panelUp;
}

TEST(MessagingRack, ADropCountsOverTheBoardOnlyInsideItsAreaAndStrictlyInsideTheWidth) {
    // Every edge is outside: x of 0 or 800 and y of 100 or 1000 do not count, while 1 and 999 do.
    struct Case {
        double x, y;
        bool over;
    };
    // Rack line at 1000, board top at 100, width 800.
    for (const Case c : {Case{400, 500, true}, Case{400, 1000, false}, Case{400, 100, false}, Case{0, 500, false},
                         Case{800, 500, false}, Case{1, 999, true}})
        EXPECT_EQ(dropIsOverBoard(c.x, c.y, 1000, 100, 800), c.over) << c.x << "," << c.y;
}

TEST(MessagingRack, TileKeysNeverRepeat) {
    TileKeyCounter keys;
    std::set<int> seen;
    // insert() reports false in second when the key is already there, so one repeat fails. Keys
    // are unique within one counter, which is why a single counter serves all rounds.
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(seen.insert(keys.next()).second);
}

}  // namespace
}  // namespace wd

#pragma once
// The rules of the tile-messaging rack, free of drawing: the nine tile sets and what each
// slot of the strip and of the keyboard panel holds, the cycles of sets and colours, the
// slot places of the panel, the finger thresholds of a drag and the drop test over the
// board. The screen (MessagingScene) draws and moves the tiles by these.
#include <optional>
#include <string>
#include <vector>

namespace wd {

class Defaults;

struct MessagingTileSet {
    std::vector<std::string> letters;  // 26 texts by slot; empty for a picture set
    std::vector<std::string> qwerty;   // the panel's 26 texts by slot; empty: the panel uses letters
    std::string tileType;              // LetterTile::typePlayingTile or LetterTile::emoji
    std::string font;                  // none for a picture set
    double fontSize = 0;
    bool isBitmap = false;
    std::string bitmapBasename;  // "%s" takes the slot number
};

namespace messaging {

inline constexpr int slotCount = 26;
inline constexpr int setCount = 9;
inline constexpr int colorCount = 4;
// A finger that moves farther than this up or down picks the tile up; farther sideways, it
// scrolls the strip.
inline constexpr double pickUpDistance = 10;
inline constexpr double scrollDistance = 20;
inline constexpr double panelRows[] = {10, 9, 7};

// The nine sets in order (index 1 to 9), with fonts and picture names from the settings.
[[nodiscard]] std::vector<MessagingTileSet> tileSets(const Defaults& defaults);

// The cycles: after the last back to the first. Indices run from 1.
[[nodiscard]] int nextSetIndex(int setIndex);
[[nodiscard]] int nextColorIndex(int colorIndex);
// Yellow, Blue, Green, Red for the colour index 1 to 4.
[[nodiscard]] const std::string& colorForIndex(int colorIndex);

// The text of a tile in slot 1 to 26: the panel's keyboard order when the set has one,
// else the set's letters; empty for a picture set.
[[nodiscard]] std::string slotText(const MessagingTileSet& set, int slot, bool onPanel);
// The picture file of a slot in a picture set; none for the others.
[[nodiscard]] std::optional<std::string> slotPicture(const MessagingTileSet& set, int slot);
// The letter value of a text on a board of that size; 1 for a text without one.
[[nodiscard]] int tileValue(const std::string& text, int boardSize);

// The centre of a panel slot in the panel's own units of q (the slot side): rows of 10, 9
// and 7 slots, each row indented half a slot more than the one above.
struct SlotPlace {
    double x = 0, y = 0;
};
[[nodiscard]] SlotPlace panelSlotPlace(int slot, double q);

// What a finger's move does to a tile waiting in a slot, before any drag has started.
enum class MoveAnswer { nothing, pickUp, scrollStrip };
[[nodiscard]] MoveAnswer answerToMove(double dx, double dy, bool panelIsUp);

// A drop point on the board: above the rack line, below the board area's top and strictly
// inside the content's width.
[[nodiscard]] bool dropIsOverBoard(double x, double y, double rackLine, double boardTop, double contentWidth);

// Tile keys that never repeat within one screen.
class TileKeyCounter {
public:
    int next() { return ++last_; }

private:
    int last_ = 0;
};

}  // namespace messaging
}  // namespace wd

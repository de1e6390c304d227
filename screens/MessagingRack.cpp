/*
 * Supplies the fixed data and small decisions behind the messaging rack. tileSets() builds the
 * sets once from the settings, and slotText() and slotPicture() then read a slot from whichever
 * set is passed in. Slots, sets and colours count from 1 while the vectors and arrays behind them
 * count from 0, so the lookups subtract one. The functions keep no changing state; the current
 * indices belong to the caller.
 */
#include "screens/MessagingRack.h"

#include <cmath>

#include "core/Constants.h"
#include "core/Defaults.h"
#include "core/TextFormat.h"
#include "game/LetterTile.h"
#include "match/BoardConfig.h"

namespace wd::messaging {

namespace {

// Gives 26 consecutive characters from first on, with the listed ones exchanged for other texts.
// Exchanges keep their slot: with {'H', "7"} slot 8 holds "7" and its neighbours stay as they are.
std::vector<std::string> alphabet(char first, std::vector<std::pair<char, std::string>> replaced = {}) {
    std::vector<std::string> out;
    for (char c = first; c < first + 26; ++c) {
        std::string text(1, c);
        for (const auto& [from, to] : replaced)
            if (c == from) text = to;
        out.push_back(text);
    }
    return out;
}

// Splits at spaces and drops empty pieces. Multi-byte characters such as the pound sign stay
// whole, because a space byte never occurs inside a UTF-8 character.
std::vector<std::string> split(const std::string& spaced) {
    std::vector<std::string> out;
    std::string word;
    for (char c : spaced) {
        if (c == ' ') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

}  // namespace

std::vector<MessagingTileSet> tileSets(const Defaults& d) {
    const std::string playing = LetterTile::typePlayingTile, emoji = LetterTile::emoji;
    const double letterSize = d.fonts.tileLetterFontSize;
    std::vector<MessagingTileSet> sets;
    sets.push_back({alphabet('A'), split("Q W E R T Y U I O P A S D F G H J K L Z X C V B N M"), playing,
                    d.fonts.tiles, letterSize});
    // This list must keep exactly 26 entries, as slotText() returns an empty text for a set of any
    // other size.
    sets.push_back({split("1 2 3 4 5 6 7 8 9 0 ! . , ; : ' \" ? = + - & @ £ $ %"), {}, playing, d.fonts.tiles,
                    letterSize});
    sets.push_back({alphabet('A', {{'H', "7"}, {'M', "2"}}), {}, emoji, d.fonts.emoji1, d.fonts.emoji1FontSize});
    sets.push_back({alphabet('a', {{'q', "4"}}), {}, emoji, d.fonts.emoji1, d.fonts.emoji1FontSize});
    sets.push_back({alphabet('A'), {}, emoji, d.fonts.emoji2, d.fonts.emoji2FontSize});
    sets.push_back({alphabet('a'), {}, emoji, d.fonts.emoji2, d.fonts.emoji2FontSize});
    for (const std::string* base : {&d.emoticonSet1BaseName, &d.emoticonSet2BaseName, &d.emoticonSet3BaseName})
        sets.push_back({{}, {}, emoji, {}, 0, true, *base});
    return sets;
}

int nextSetIndex(int setIndex) { return setIndex >= setCount ? 1 : setIndex + 1; }
int nextColorIndex(int colorIndex) { return colorIndex >= colorCount ? 1 : colorIndex + 1; }

const std::string& colorForIndex(int colorIndex) {
    static const std::string* cycle[] = {&yellow, &blue, &green, &red};
    // Adding colorCount before the remainder keeps the index from going negative for 0: (0 - 1 +
    // 4) % 4 = 3, the last colour. Index 1 gives 0 and index 5 wraps to 0 again.
    return *cycle[(colorIndex - 1 + colorCount) % colorCount];
}

std::string slotText(const MessagingTileSet& set, int slot, bool onPanel) {
    if (slot < 1 || slot > slotCount) return {};
    // The size test also covers sets without a keyboard order: their qwerty is empty, so the panel
    // falls through to letters.
    if (onPanel && set.qwerty.size() == slotCount) return set.qwerty[slot - 1];
    if (set.isBitmap || set.letters.size() != slotCount) return {};
    return set.letters[slot - 1];
}

std::optional<std::string> slotPicture(const MessagingTileSet& set, int slot) {
    if (!set.isBitmap) return std::nullopt;
    return formatText(set.bitmapBasename, {std::to_string(slot)});
}

int tileValue(const std::string& text, int boardSize) {
    const auto& values = BoardConfig::letterValues(boardSize);
    const auto it = values.find(text);
    return it == values.end() ? 1 : it->second;
}

// With q = 60, slot 1 lies at (60, 60), slot 11 at (1.5 * 60, 120) = (90, 120) and slot 20 at
// (120, 180).
SlotPlace panelSlotPlace(int slot, double q) {
    if (slot <= 10) return {slot * q, q};
    if (slot <= 19) return {(slot - 10 + 0.5) * q, 2 * q};
    return {(slot - 19 + 1) * q, 3 * q};
}

MoveAnswer answerToMove(double dx, double dy, bool panelIsUp) {
    // Vertical movement is tested first, so a diagonal move of (30, 12) picks the tile up instead
    // of scrolling. With the panel up any move picks up, even one of zero length, and the strip
    // does not scroll.
    if (std::abs(dy) > pickUpDistance || panelIsUp) return MoveAnswer::pickUp;
    if (std::abs(dx) > scrollDistance) return MoveAnswer::scrollStrip;
    return MoveAnswer::nothing;
}

bool dropIsOverBoard(double x, double y, double rackLine, double boardTop, double contentWidth) {
    // y grows downwards here, so above the rack line means a smaller y. Points exactly on an edge
    // do not count as over the board.
    return y < rackLine && y > boardTop && x > 0 && x < contentWidth;
}

}  // namespace wd::messaging

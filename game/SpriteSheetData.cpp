/*
 * Builds the frame table of one sheet, puffAnimation, in three sizes from a single table of
 * plain-size numbers. load picks a scale factor from the module name, multiplies every rectangle
 * by it and numbers the frames from 1. The frame list and the name map are filled in the same
 * loop, so number n belongs to element n - 1 of the sheet's frames.
 */
#include "game/SpriteSheetData.h"

#include <array>
#include <cstdio>
#include <vector>

namespace wd {

namespace {

struct FrameRow {
    double x, y, width, height, sourceX, sourceY;
};

// puffAnimation at the plain resolution: a 256 × 232 sheet of 92 × 92 frames; the first and
// last frames are the same empty 2 × 2 spot.
constexpr double kPuffFrameSide = 92;
constexpr double kPuffSheetWidth = 256, kPuffSheetHeight = 232;
// The row order sets the frame numbers, so moving a row renumbers the frames behind it.
constexpr std::array<FrameRow, 11> kPuffFrames{{
    {70, 172, 2, 2, 0, 0},
    {4, 4, 88, 82, 2, 4},
    {96, 4, 88, 82, 2, 4},
    {4, 90, 84, 78, 4, 6},
    {92, 90, 80, 72, 6, 10},
    {176, 90, 76, 68, 8, 12},
    {176, 162, 72, 64, 10, 14},
    {92, 166, 66, 58, 14, 18},
    {4, 172, 62, 56, 16, 20},
    {188, 4, 58, 52, 18, 22},
    {70, 172, 2, 2, 0, 0},
}};

// Pads with zeros to four digits: "puffAnimation" and 7 give "puffAnimation0007".
std::string frameName(const std::string& sheet, int number) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", number);
    return sheet + digits;
}

}  // namespace

std::optional<SpriteSheetData> SpriteSheetData::load(const std::string& moduleName) {
    const std::string prefix = modulePrefix;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    if (moduleName.rfind(prefix, 0) != 0) return std::nullopt;
    const std::string rest = moduleName.substr(prefix.size());
    double factor;
    if (rest == "puffAnimation") factor = 1;
    else if (rest == "puffAnimation@2x") factor = 2;
    else if (rest == "puffAnimation@low") factor = 0.5;
    else return std::nullopt;

    auto sheet = std::make_shared<platform::SpriteSheet>();
    sheet->sheetContentWidth = kPuffSheetWidth * factor;
    sheet->sheetContentHeight = kPuffSheetHeight * factor;
    SpriteSheetData data;
    int number = 0;
    for (const FrameRow& r : kPuffFrames) {
        // With factor 2 the second row becomes 8, 8, 176, 164 with offset 4, 8 in a 184 square.
        sheet->frames.push_back({r.x * factor, r.y * factor, r.width * factor, r.height * factor, r.sourceX * factor,
                                 r.sourceY * factor, kPuffFrameSide * factor, kPuffFrameSide * factor});
        ++number;
        data.frameIndex_[frameName("puffAnimation", number)] = number;
    }
    data.sheet_ = std::move(sheet);
    return data;
}

std::optional<int> SpriteSheetData::getFrameIndex(const std::string& name) const {
    const auto it = frameIndex_.find(name);
    if (it == frameIndex_.end()) return std::nullopt;
    return it->second;
}

}  // namespace wd

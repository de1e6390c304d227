#pragma once
// A sprite sheet: one image holding many frames, each a rectangle of it, possibly trimmed of
// empty border (then placed inside its untrimmed frame by sourceX/sourceY).
#include <vector>

namespace platform {

// Every number is in content units of the sheet at its plain resolution.
struct SpriteFrame {
    double x = 0, y = 0, width = 0, height = 0;  // the trimmed rectangle in the sheet
    double sourceX = 0, sourceY = 0;             // where it sits inside the untrimmed frame
    double sourceWidth = 0, sourceHeight = 0;    // the untrimmed frame size
};

struct SpriteSheet {
    std::vector<SpriteFrame> frames;             // in frame order; frame 1 is frames[0]
    double sheetContentWidth = 0, sheetContentHeight = 0;
};

}  // namespace platform

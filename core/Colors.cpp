/*
 * Fills the theme with fixed palette values and derives the three tool bar shades from the bar
 * colour by adding an offset per component. setColorsToDefault() ends by calling
 * setToolbarColors(), which can also be called alone once toolBarColor has changed.
 */
#include "core/Colors.h"

#include <algorithm>

namespace wd {
namespace {

// Adds (dr, dg, db) to a colour, clamped to 0..1, with alpha 1.
Color shifted(const Color& c, double dr, double dg, double db) {
    auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
    // A blue of 0.9 raised by 0.15 gives 1, not 1.05.
    return Color{clamp(c.r + dr), clamp(c.g + dg), clamp(c.b + db), 1};
}

}  // namespace

void Colors::setColorsToDefault() {
    appBackgroundColor = rgb255(60, 100, 175);
    toolBarColor = rgb255(33, 68, 120);
    textFieldColor = rgb255(255, 255, 255);
    controlColor = rgb255(255, 255, 255);
    backgroundColor = rgb255(13, 23, 35);
    playingBoardBackgroundColor = rgb255(60, 100, 175);
    playingBoardLineColor = rgb255(130, 200, 255);
    playingBoardInkColor = rgb255(255, 255, 255);
    playingCenterStarColor = rgb255(255, 255, 0);
    blueColor = rgb255(0, 30, 180);
    greenColor = rgb255(0, 148, 0);
    redColor = rgb255(185, 0, 0);
    yellowColor = rgb255(253, 178, 0);
    blueColorTextColor = rgb255(255, 255, 255);
    greenColorTextColor = rgb255(255, 255, 255);
    redColorTextColor = rgb255(255, 255, 255);
    yellowColorTextColor = rgb255(0, 0, 0);
    tableViewCellDeleteButtonColor = rgb255(200, 0, 0);
    wendrakeLogo1Color = rgb255(107, 173, 223);
    wendrakeLogo2Color = rgb255(110, 207, 246);
    wendrakeLogo3Color = rgb255(106, 62, 152);
    wendrakeLogo4Color = rgb255(255, 255, 255);
    wendrakeLogo5Color = rgb255(255, 255, 255);
    wendrakeLogo6Color = rgb255(244, 150, 191);
    wendrakeLogo7Color = rgb255(0, 0, 0);
    set_ = true;
    // Must follow the assignment of toolBarColor, which it reads.
    setToolbarColors();
}

void Colors::setToolbarColors() {
    // For the default bar, blue is 120/255, about 0.47: the top becomes 0.62, the bottom 0.24 and
    // the lighter shade 0.59.
    toolBarTopGradientColor = shifted(toolBarColor, 0.03, 0.08, 0.15);
    toolBarBottomGradientColor = shifted(toolBarColor, -0.06, -0.1, -0.23);
    toolBarShadeLighterColor = shifted(toolBarColor, 0.01, 0.05, 0.12);
}

}  // namespace wd

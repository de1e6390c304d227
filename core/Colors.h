#pragma once
// The colour theme. Every field is transparent until setColorsToDefault() runs at the end
// of start-up; after that nothing changes it.
#include "platform/DisplayObject.h"

namespace wd {

using Color = platform::Color;

// A palette value of whole numbers n/255 with alpha 1.
[[nodiscard]] constexpr Color rgb255(int r, int g, int b) { return Color{r / 255.0, g / 255.0, b / 255.0, 1}; }

class Colors {
public:
    Color appBackgroundColor{0, 0, 0, 0};
    Color toolBarColor{0, 0, 0, 0};
    Color textFieldColor{0, 0, 0, 0};
    Color controlColor{0, 0, 0, 0};
    Color backgroundColor{0, 0, 0, 0};
    Color playingBoardBackgroundColor{0, 0, 0, 0};
    Color playingBoardLineColor{0, 0, 0, 0};
    Color playingBoardInkColor{0, 0, 0, 0};
    Color playingCenterStarColor{0, 0, 0, 0};
    Color blueColor{0, 0, 0, 0};
    Color greenColor{0, 0, 0, 0};
    Color redColor{0, 0, 0, 0};
    Color yellowColor{0, 0, 0, 0};
    Color blueColorTextColor{0, 0, 0, 0};
    Color greenColorTextColor{0, 0, 0, 0};
    Color redColorTextColor{0, 0, 0, 0};
    Color yellowColorTextColor{0, 0, 0, 0};
    Color tableViewCellDeleteButtonColor{0, 0, 0, 0};
    Color wendrakeLogo1Color{0, 0, 0, 0};
    Color wendrakeLogo2Color{0, 0, 0, 0};
    Color wendrakeLogo3Color{0, 0, 0, 0};
    Color wendrakeLogo4Color{0, 0, 0, 0};
    Color wendrakeLogo5Color{0, 0, 0, 0};
    Color wendrakeLogo6Color{0, 0, 0, 0};
    Color wendrakeLogo7Color{0, 0, 0, 0};

    // Derived from toolBarColor by setToolbarColors().
    Color toolBarTopGradientColor{0, 0, 0, 0};
    Color toolBarBottomGradientColor{0, 0, 0, 0};
    Color toolBarShadeLighterColor{0, 0, 0, 0};

    // Sets the default palette, then the derived bar colours.
    void setColorsToDefault();
    // Recomputes the three bar colours from toolBarColor, each component kept within 0..1.
    void setToolbarColors();
    // False until setColorsToDefault() has run.
    [[nodiscard]] bool isSet() const { return set_; }

private:
    bool set_ = false;
};

}  // namespace wd

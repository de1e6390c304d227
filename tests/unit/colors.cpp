// The colour theme: empty until the default palette is set, bar colours kept within 0..1.
#include "core/Colors.h"

#include <gtest/gtest.h>

using wd::Color;
using wd::Colors;

namespace {

// Compares channel by channel within 1e-12, because the colours come from divisions and sums of
// doubles that need not match to the last bit. The text in what tells the colours apart when a
// check in here fails.
void expectColor(const Color& got, const Color& expected, const char* what) {
    EXPECT_NEAR(got.r, expected.r, 1e-12) << what;
    EXPECT_NEAR(got.g, expected.g, 1e-12) << what;
    EXPECT_NEAR(got.b, expected.b, 1e-12) << what;
    EXPECT_NEAR(got.a, expected.a, 1e-12) << what;
}

TEST(Colors, HoldNothingUntilTheDefaultPaletteIsSet) {
    Colors colors;
    EXPECT_FALSE(colors.isSet());
    EXPECT_EQ(colors.appBackgroundColor.a, 0);
    EXPECT_EQ(colors.toolBarTopGradientColor.a, 0);
    colors.setColorsToDefault();
    EXPECT_TRUE(colors.isSet());
    expectColor(colors.appBackgroundColor, {60 / 255.0, 100 / 255.0, 175 / 255.0, 1}, "appBackgroundColor");
    expectColor(colors.yellowColor, {253 / 255.0, 178 / 255.0, 0, 1}, "yellowColor");
    expectColor(colors.yellowColorTextColor, {0, 0, 0, 1}, "yellowColorTextColor");
    expectColor(colors.wendrakeLogo6Color, {244 / 255.0, 150 / 255.0, 191 / 255.0, 1}, "wendrakeLogo6Color");
    // The default bar colour, from which the three derived colours are offset. Red gives 33 / 255
    // = 0.129, so the top is 0.159 and the bottom 0.069; no channel reaches 0 or 1 here, so this
    // checks the plain offsets.
    const double r = 33 / 255.0, g = 68 / 255.0, b = 120 / 255.0;
    expectColor(colors.toolBarTopGradientColor, {r + 0.03, g + 0.08, b + 0.15, 1}, "top");
    expectColor(colors.toolBarBottomGradientColor, {r - 0.06, g - 0.1, b - 0.23, 1}, "bottom");
    expectColor(colors.toolBarShadeLighterColor, {r + 0.01, g + 0.05, b + 0.12, 1}, "shade");
}

TEST(Colors, DerivedBarColoursStayWithinZeroAndOne) {
    struct Case {
        Color bar, top, bottom, shade;
    };
    // Red in the first row: 0.99 + 0.03 = 1.02 is held at 1, while 0.99 - 0.06 = 0.93 stands. In
    // the second, 0.05 - 0.06 is held at 0. The third shows that derived colours are opaque even
    // when the bar's own alpha is 0.5.
    const Case cases[] = {
        {{0.99, 0.99, 0.99, 1}, {1, 1, 1, 1}, {0.93, 0.89, 0.76, 1}, {1, 1, 1, 1}},
        {{0.05, 0.05, 0.05, 1}, {0.08, 0.13, 0.2, 1}, {0, 0, 0, 1}, {0.06, 0.1, 0.17, 1}},
        {{0, 0, 0, 0.5}, {0.03, 0.08, 0.15, 1}, {0, 0, 0, 1}, {0.01, 0.05, 0.12, 1}},
        {{1, 0.95, 0.2, 1}, {1, 1, 0.35, 1}, {0.94, 0.85, 0, 1}, {1, 1, 0.32, 1}},
    };
    for (const Case& c : cases) {
        Colors colors;
        colors.setColorsToDefault();
        colors.toolBarColor = c.bar;
        // The derived colours are stored fields, so a changed bar colour shows in them only after
        // this call.
        colors.setToolbarColors();
        expectColor(colors.toolBarTopGradientColor, c.top, "top");
        expectColor(colors.toolBarBottomGradientColor, c.bottom, "bottom");
        expectColor(colors.toolBarShadeLighterColor, c.shade, "shade");
    }
}

}  // namespace

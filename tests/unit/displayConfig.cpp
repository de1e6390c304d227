/*
 * Checks how a screen size in pixels becomes a content area, a scale, centring offsets and an
 * image suffix, and that points convert between pixels and content units and back.
 */
#include "platform/DisplayConfig.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

struct Case {
    int w, h;
    // Offsets are in pixels, each half of what the scaled content leaves free: at 1080 x 1920 the
    // scale is 1920 / 1423, the content about 1079.4 wide and offsetX about 0.3.
    double contentW, contentH, scale, offsetX, offsetY;
    std::string suffix;
};

TEST(DisplayConfig, ContentAreaLetterboxAndVariant) {
    // The suffix does not simply follow the scale: 1.28 gives none and 1.3 "@2x", 0.4 and 0.375
    // give "@low", yet 0.25 gives none again.
    const Case cases[] = {
        {800, 1200, 800, 1200, 1.0, 0, 0, ""},
        {1080, 1920, 800, 1423, 1920.0 / 1423, (1080 - 800 * 1920.0 / 1423) / 2, 0, "@2x"},
        {1536, 2048, 900, 1200, 2048.0 / 1200, 0, 0, "@2x"},
        {640, 960, 800, 1200, 0.8, 0, 0, ""},
        {1200, 800, 1800, 1200, 2.0 / 3, 0, 0, ""},
        {2048, 1536, 1600, 1200, 1.28, 0, 0, ""},
        {320, 480, 800, 1200, 0.4, 0, 0, "@low"},
        {200, 300, 800, 1200, 0.25, 0, 0, ""},
        {1040, 1560, 800, 1200, 1.3, 0, 0, "@2x"},
        {400, 600, 800, 1200, 0.5, 0, 0, ""},
        {300, 450, 800, 1200, 0.375, 0, 0, "@low"},
        // Not an exact ratio: ceil leaves a strip on one side.
        {1000, 1400, 858, 1200, 1000.0 / 858, 0, (1400 - 1200 * 1000.0 / 858) / 2, ""},
        {720, 1280, 800, 1423, 1280.0 / 1423, (720 - 800 * 1280.0 / 1423) / 2, 0, ""},
    };
    for (const auto& c : cases) {
        const auto d = DisplayConfig::forPixelSize(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(d.pixelWidth, c.w);
        EXPECT_EQ(d.pixelHeight, c.h);
        EXPECT_EQ(d.contentWidth, c.contentW);
        EXPECT_EQ(d.contentHeight, c.contentH);
        EXPECT_NEAR(d.scale, c.scale, 1e-12);
        EXPECT_NEAR(d.offsetX, c.offsetX, 1e-9);
        EXPECT_NEAR(d.offsetY, c.offsetY, 1e-9);
        EXPECT_EQ(d.imageSuffix, c.suffix);
    }
}

TEST(DisplayConfig, NonPositiveSizeFallsBackToTheDesignArea) {
    // The pixel size is replaced too, so the scale stays 1 instead of becoming zero or negative.
    const auto d = DisplayConfig::forPixelSize(0, -5);
    EXPECT_EQ(d.pixelWidth, 800);
    EXPECT_EQ(d.contentHeight, 1200);
    EXPECT_EQ(d.scale, 1.0);
}

TEST(DisplayConfig, PixelAndContentRoundTrip) {
    const auto d = DisplayConfig::forPixelSize(1080, 1920);
    const Point c = d.pixelToContent(d.offsetX, 0);
    EXPECT_NEAR(c.x, 0, 1e-9);
    // The right strip is as wide as the left, so this pixel is the content's bottom right corner.
    const Point far = d.pixelToContent(1080 - d.offsetX, 1920);
    EXPECT_NEAR(far.x, 800, 1e-9);
    EXPECT_NEAR(far.y, 1423, 1e-9);
    const Point back = d.contentToPixel(123.5, 456.25);
    const Point again = d.pixelToContent(back.x, back.y);
    EXPECT_NEAR(again.x, 123.5, 1e-9);
    EXPECT_NEAR(again.y, 456.25, 1e-9);
}

}  // namespace

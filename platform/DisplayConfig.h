#pragma once
// How the 800 x 1200 design area maps onto a screen: content size, letterbox and image variant.
#include <string>

#include "platform/DisplayObject.h"

namespace platform {

struct DisplayConfig {
    int pixelWidth = 800, pixelHeight = 1200;
    double contentWidth = 800, contentHeight = 1200;
    double scale = 1;                 // device pixels per content unit after letterboxing
    double offsetX = 0, offsetY = 0;  // width of the empty strips, in pixels
    std::string imageSuffix;          // "@low", "" or "@2x"; "" also below the lowest threshold
    static constexpr int fps = 30;

    // A non-positive size is taken as 800 x 1200.
    [[nodiscard]] static DisplayConfig forPixelSize(int width, int height);
    [[nodiscard]] Point pixelToContent(double px, double py) const;
    [[nodiscard]] Point contentToPixel(double cx, double cy) const;
};

}  // namespace platform

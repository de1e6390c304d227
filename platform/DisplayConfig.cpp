/*
 * Fits the design area to a screen of a given pixel size and converts points between pixels and
 * content units; both conversions use the scale and offsets worked out once in forPixelSize, so
 * they undo each other.
 */
#include "platform/DisplayConfig.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

// Integer ceil(a / b) for positive numbers; keeps exact ratios such as 3:2 exact.
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

std::string suffixForScale(double scale) {
    if (scale >= 1.3) return "@2x";
    if (scale >= 0.5) return "";
    if (scale >= 0.375) return "@low";
    return "";
}

}  // namespace

DisplayConfig DisplayConfig::forPixelSize(int width, int height) {
    if (width <= 0 || height <= 0) width = 800, height = 1200;
    const std::int64_t w = width, h = height;
    DisplayConfig c;
    c.pixelWidth = width;
    c.pixelHeight = height;
    // r = h / w compared with 1.5 as 2h against 3w.
    c.contentWidth = static_cast<double>(2 * h > 3 * w ? 800 : ceilDiv(1200 * w, h));
    c.contentHeight = static_cast<double>(2 * h < 3 * w ? 1200 : ceilDiv(800 * h, w));
    // The smaller ratio makes both sides fit after rounding up. For 1080 x 1920 the content is 800
    // x 1423, the ratios are 1.35 and about 1.3493, and the second wins, leaving strips about 0.3
    // pixels wide.
    c.scale = std::min(width / c.contentWidth, height / c.contentHeight);
    c.offsetX = (width - c.contentWidth * c.scale) / 2;
    c.offsetY = (height - c.contentHeight * c.scale) / 2;
    c.imageSuffix = suffixForScale(c.scale);
    return c;
}

Point DisplayConfig::pixelToContent(double px, double py) const {
    return {(px - offsetX) / scale, (py - offsetY) / scale};
}

Point DisplayConfig::contentToPixel(double cx, double cy) const {
    return {cx * scale + offsetX, cy * scale + offsetY};
}

}  // namespace platform

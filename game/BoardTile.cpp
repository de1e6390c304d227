/*
 * Builds a board square as a group of layers that all share one size. fromDefaults copies the path
 * and colours out of the settings, and the drawing call then works from that copy and its own
 * arguments.
 */
#include "game/BoardTile.h"

#include "core/Defaults.h"

namespace wd {

BoardTileStyle BoardTileStyle::fromDefaults(const Defaults& defaults, const Colors& colors) {
    BoardTileStyle s;
    s.strokeImagePath = defaults.boardTileStrokeImagePath;
    s.lineColor = colors.playingBoardLineColor;
    s.inkColor = colors.playingBoardInkColor;
    return s;
}

std::shared_ptr<platform::GroupObject> BoardTile::newWithBaseColorSizeTypeLetterValueAndOverlayImages(
    platform::Display& display, const BoardTileStyle& style, std::optional<Color> baseColor, double size,
    const std::vector<std::string>& plainOverlays, const std::vector<std::string>& inkOverlays,
    std::optional<Color> inkColor) {
    auto square = display.newGroup();
    square->setName("BoardTile");
    // Later children lie over earlier ones, so the fill has to go in first. Without a base colour
    // the stroke image is the lowest layer.
    if (baseColor) display.newRect(square.get(), 0, 0, size, size)->setFillColor(*baseColor);
    display.newImageRect(square.get(), style.strokeImagePath, size, size)->setFillColor(style.lineColor);
    for (const auto& path : plainOverlays) display.newImageRect(square.get(), path, size, size);
    const Color ink = inkColor.value_or(style.inkColor);
    for (const auto& path : inkOverlays) display.newImageRect(square.get(), path, size, size)->setFillColor(ink);
    return square;
}

}  // namespace wd

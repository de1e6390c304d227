#pragma once
// One drawn square of the board (a BoardTile): an optional fill in the base colour, the
// square's stroke image in the board's line colour, plain overlay images as they are and
// ink overlay images tinted with an ink colour. A group whose origin is the square's centre.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Colors.h"
#include "platform/Display.h"

namespace wd {

class Defaults;

// What every square is drawn with (from Defaults and Colors).
struct BoardTileStyle {
    std::string strokeImagePath = "Assets/Board/boardTileStroke.png";  // Defaults.boardTileStrokeImagePath
    Color lineColor{1, 1, 1, 1};  // Colors.playingBoardLineColor
    Color inkColor{1, 1, 1, 1};   // Colors.playingBoardInkColor

    [[nodiscard]] static BoardTileStyle fromDefaults(const Defaults& defaults, const Colors& colors);
};

class BoardTile {
public:
    // BoardTile:newWithBaseColorSizeTypeLetterValueAndOverlayImages. An ink colour left
    // empty is the style's ink colour. The caller inserts the square into its own group.
    [[nodiscard]] static std::shared_ptr<platform::GroupObject> newWithBaseColorSizeTypeLetterValueAndOverlayImages(
        platform::Display& display, const BoardTileStyle& style, std::optional<Color> baseColor, double size,
        const std::vector<std::string>& plainOverlays, const std::vector<std::string>& inkOverlays,
        std::optional<Color> inkColor = std::nullopt);
};

}  // namespace wd

#pragma once
// A drawn tile: a square in a player colour with a letter and its value, a score, or a
// single glyph. A playing tile also carries its game fields (LetterTileData), which the
// board model and the game screen work on without touching the drawing.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Colors.h"
#include "game/LetterTileData.h"
#include "platform/Display.h"

namespace wd {

class Defaults;

// The settings a tile is drawn with (from Defaults).
struct LetterTileStyle {
    std::string letterTileWhiteImagePath = "Assets/Tiles/letterTileWhite.png";
    std::string valueFont = "Coolvetica-Regular";      // Defaults.fonts.tiles
    std::string scoreFont = "KenyanCoffee-Regular";    // Defaults.fonts.gameScoreLabels
    double scoreFontSize = 32;                         // Defaults.scoreFontSizeFor3Figures
    double yAdjustmentForSpecificDevice = 0;           // Defaults.fonts.yAdjustmentForSpecificDevice

    [[nodiscard]] static LetterTileStyle fromDefaults(const Defaults& defaults);
};

class LetterTile : public platform::GroupObject {
public:
    static constexpr const char* typePlayingTile = "typePlayingTile";
    static constexpr const char* typeScoreTile = "typeScoreTile";
    static constexpr const char* emoji = "emoji";

    // LetterTile:new. `kind` is typePlayingTile, typeScoreTile, emoji or none; the colour
    // is applied at once. The caller inserts the tile into its own group.
    [[nodiscard]] static std::shared_ptr<LetterTile> create(platform::Display& display, const Colors& colors,
                                                            const LetterTileStyle& style,
                                                            const std::string& playerColor, double size,
                                                            std::optional<std::string> kind, const std::string& text,
                                                            int value, const std::string& font, double fontSize,
                                                            const std::vector<std::string>& overlayImages = {});

    // The tile image and labels back to the colour given at creation.
    void resetColors();
    // The tile image and labels take that colour; the game field playerColor is not changed.
    void changeColorTo(const std::string& playerColor);

    [[nodiscard]] double size() const { return size_; }
    [[nodiscard]] const std::string& creationColor() const { return creationColor_; }
    [[nodiscard]] const std::optional<std::string>& tileKind() const { return kind_; }
    [[nodiscard]] platform::DisplayObject* tileImage() const { return tileImage_.get(); }
    [[nodiscard]] platform::TextObject* letterLabel() const { return letterLabel_.get(); }
    [[nodiscard]] platform::TextObject* valueLabel() const { return valueLabel_.get(); }
    // The score tile's label, which the game screen writes the scores into.
    [[nodiscard]] platform::TextObject* scoreLabel() const { return scoreLabel_.get(); }

    // The game fields (letter, value, colour, key, location, rack slot, square, ...).
    [[nodiscard]] const LetterTileRef& data() const { return data_; }

    LetterTile() = default;  // made by create()

private:
    void applyColor(const std::string& playerColor);

    const Colors* colors_ = nullptr;
    std::string creationColor_;
    std::optional<std::string> kind_;
    double size_ = 0;
    std::shared_ptr<platform::DisplayObject> tileImage_;  // the tile image, or a rounded square without it
    std::shared_ptr<platform::TextObject> letterLabel_, valueLabel_, scoreLabel_;
    LetterTileRef data_ = std::make_shared<LetterTileData>();
};

}  // namespace wd

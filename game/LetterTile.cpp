/*
 * Builds a drawn tile and recolours it later. create() puts the image down first, then the
 * overlays, then the labels that the kind calls for, fills in the game fields and finishes by
 * applying the creation colour. That colour and later changes go through applyColor, which looks
 * up a fill and text pair by player name and tints whatever parts the tile has. Recolouring
 * touches the drawing alone and leaves the shared game fields as they were.
 */
#include "game/LetterTile.h"

#include <cmath>

#include "core/Constants.h"
#include "core/Defaults.h"

namespace wd {

namespace {

constexpr double kValueFontShare = 0.35;    // the value label's size against the letter's
constexpr double kValueInset = 7;           // the value label's distance from the right edge
constexpr double kLetterDrop = 5;           // the letter sits this far below the centre
constexpr double kLetterDropUnderValue = 12; // on a playing tile, clear of the value in the corner
constexpr double kCornerShare = 0.15;       // corner radius of the drawn tile without its image

struct PlayerPalette {
    Color fill, text;
};

// Knows just the four player colours. An empty result tells applyColor to change nothing, so a
// name such as "none" is harmless.
std::optional<PlayerPalette> paletteFor(const Colors& colors, const std::string& playerColor) {
    if (playerColor == blue) return PlayerPalette{colors.blueColor, colors.blueColorTextColor};
    if (playerColor == green) return PlayerPalette{colors.greenColor, colors.greenColorTextColor};
    if (playerColor == red) return PlayerPalette{colors.redColor, colors.redColorTextColor};
    if (playerColor == yellow) return PlayerPalette{colors.yellowColor, colors.yellowColorTextColor};
    return std::nullopt;
}

}  // namespace

LetterTileStyle LetterTileStyle::fromDefaults(const Defaults& defaults) {
    LetterTileStyle s;
    s.letterTileWhiteImagePath = defaults.letterTileWhiteImagePath;
    s.valueFont = defaults.fonts.tiles;
    s.scoreFont = defaults.fonts.gameScoreLabels;
    s.scoreFontSize = defaults.scoreFontSizeFor3Figures;
    s.yAdjustmentForSpecificDevice = defaults.fonts.yAdjustmentForSpecificDevice;
    return s;
}

std::shared_ptr<LetterTile> LetterTile::create(platform::Display& display, const Colors& colors,
                                               const LetterTileStyle& style, const std::string& playerColor,
                                               double size, std::optional<std::string> kind, const std::string& text,
                                               int value, const std::string& font, double fontSize,
                                               const std::vector<std::string>& overlayImages) {
    auto tile = std::make_shared<LetterTile>();
    // Only the address is kept, and each later colour change reads through it, so the Colors
    // object must outlive the tile.
    tile->colors_ = &colors;
    tile->creationColor_ = playerColor;
    tile->kind_ = std::move(kind);
    tile->size_ = size;
    tile->setAnchorChildren(true);
    tile->setName("LetterTile");

    // The white tile image takes the colour; drawn as a rounded square when the image is missing.
    if (!display.resolveImage(style.letterTileWhiteImagePath).empty())
        tile->tileImage_ = display.newImageRect(tile.get(), style.letterTileWhiteImagePath, size, size);
    else
        tile->tileImage_ = display.newRoundedRect(tile.get(), 0, 0, size, size, size * kCornerShare);
    // Overlays go in after the image and before the labels, so they lie between them. No pointer
    // to them is kept, which is why applyColor leaves them untinted.
    for (const auto& overlay : overlayImages) display.newImageRect(tile.get(), overlay, size, size);

    const double yAdjust = style.yAdjustmentForSpecificDevice;
    // value_or returns a new string, and this const reference keeps it alive to the end of the
    // function, as the lambda below needs.
    const std::string& k = tile->kind_.value_or("");
    auto letterLabel = [&] {
        platform::TextOptions o;
        o.parent = tile.get();
        o.text = text;
        o.font = font;
        o.fontSize = fontSize;
        o.x = 0;
        o.y = (k == typePlayingTile ? kLetterDropUnderValue : kLetterDrop) - yAdjust;
        tile->letterLabel_ = display.newText(o);
    };
    if (k == typePlayingTile) {
        platform::TextOptions o;
        o.parent = tile.get();
        o.text = "x";
        o.text += std::to_string(value);
        o.font = style.valueFont;
        // Rounded down to a whole size: a letter size of 50 gives 17.5, so the value is drawn at
        // 17.
        o.fontSize = std::floor(fontSize * kValueFontShare);
        o.align = platform::TextAlign::Right;
        tile->valueLabel_ = display.newText(o);
        tile->valueLabel_->setAnchor(1, 0);
        // The anchor is the label's top right corner, so longer values grow to the left. With size
        // 100 and no device adjustment it sits at (43, -50).
        tile->valueLabel_->setPosition(size / 2 - kValueInset, -size / 2 - yAdjust);
        letterLabel();
    } else if (k.empty() || k == emoji) {
        letterLabel();
    } else if (k == typeScoreTile) {
        // The text argument is not drawn on a score tile, though it is still stored as the letter
        // below. A kind outside the known three gets no label.
        platform::TextOptions o;
        o.parent = tile.get();
        o.text = "0";
        o.font = style.scoreFont;
        o.fontSize = style.scoreFontSize;
        o.x = 2;
        o.y = 0;
        tile->scoreLabel_ = display.newText(o);
    }

    tile->data_->letter = text;
    tile->data_->value = value;
    tile->data_->playerColor = playerColor;
    // Must follow the creation of the labels, since applyColor can tint only the parts that exist
    // by then.
    tile->resetColors();
    return tile;
}

void LetterTile::resetColors() { applyColor(creationColor_); }

// creationColor_ stays as it was, so resetColors can undo this.
void LetterTile::changeColorTo(const std::string& playerColor) { applyColor(playerColor); }

void LetterTile::applyColor(const std::string& playerColor) {
    // Null for a tile made with the public default constructor and not through create().
    if (colors_ == nullptr) return;
    const auto palette = paletteFor(*colors_, playerColor);
    if (!palette) return;  // another name leaves image and labels as they are
    // The tile image may be a picture or a drawn shape. A cast that does not match gives null and
    // is skipped, as it is for a missing image.
    if (auto* image = dynamic_cast<platform::ImageObject*>(tileImage_.get())) image->setFillColor(palette->fill);
    if (auto* shape = dynamic_cast<platform::ShapeObject*>(tileImage_.get())) shape->setFillColor(palette->fill);
    for (auto* label : {letterLabel_.get(), valueLabel_.get(), scoreLabel_.get()})
        if (label) label->setFillColor(palette->text);
}

}  // namespace wd

// The drawn letter tile: labels, colours and a headless picture of tiles of every colour.
#include <gtest/gtest.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/Colors.h"
#include "core/Constants.h"
#include "game/LetterTile.h"
#include "match/BoardConfig.h"
#include "platform/Renderer.h"

namespace wd {
namespace {

// Gives the test a resource folder without a run-time setup: WD_RESOURCE_DIR wins whenever it is
// set, otherwise the path is built from the source folder compiled in as WD_SOURCE_DIR. TileScene
// takes both the fonts and the renderer's resources from here.
std::filesystem::path resourceDir() {
    if (const char* dir = std::getenv("WD_RESOURCE_DIR")) return dir;
    return std::filesystem::path(WD_SOURCE_DIR) / "resources";
}

struct Rgb {
    int r, g, b;
};

// Reads one pixel and undoes cairo's premultiplied alpha, so the result can be compared with a
// plain colour. With alpha 128 a stored channel of 64 becomes (64 * 255 + 64) / 128 = 128; adding
// half of alpha rounds to nearest, and alpha 0 gives 0 rather than a division by zero. x and y are
// not checked, so the caller must keep them inside the image.
Rgb pixel(cairo_surface_t* s, int x, int y) {
    // Cairo requires a flush before the pixel memory is read directly, or pending drawing might
    // not be in it yet.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // Rows are stride bytes apart, which may be more than width * 4. Reading the pixel as one
    // 32-bit number keeps alpha in the top eight bits whatever the byte order of the machine.
    const auto p = *reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(s) + x * 4);
    const int a = static_cast<int>(p >> 24);
    auto un = [a](std::uint32_t c) { return a == 0 ? 0 : static_cast<int>((c * 255 + a / 2) / a); };
    return {un(p >> 16 & 0xFF), un(p >> 8 & 0xFF), un(p & 0xFF)};
}

// Allows each channel to be off by 3 of 255, which leaves room for rounding and blending. A wanted
// 0.5 becomes 128, so 125 to 131 pass. Alpha is not compared.
bool near(Rgb got, Color want) {
    auto close = [](int v, double w) { return std::abs(v - static_cast<int>(std::lround(w * 255))) <= 3; };
    return close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b);
}

// Members are built in the order they are declared: stage needs config and clock, display needs
// config, and renderer needs stage and config. Moving one above what it is given would hand over
// an object not yet built.
struct TileScene {
    platform::ManualClock clock;
    platform::DisplayConfig config = platform::DisplayConfig::forPixelSize(800, 1200);
    platform::Stage stage{config, clock};
    platform::Display display{config.scale, resourceDir(), resourceDir() / "fonts.conf"};
    platform::Renderer renderer{stage, config, resourceDir()};
    Colors colors;
    LetterTileStyle style;
    TileScene() { colors.setColorsToDefault(); }

    // Only colour, letter, value and size vary between the playing tiles; type, font and the last
    // argument stay fixed, so the positions expected below hold for the default size of 100.
    std::shared_ptr<LetterTile> playing(const std::string& color, const std::string& letter, int value,
                                        double size = 100) {
        return LetterTile::create(display, colors, style, color, size, std::string(LetterTile::typePlayingTile),
                                  letter, value, "Coolvetica-Regular", 78);
    }
};

TEST(LetterTile, PlayingTileShowsLetterAndValueInTheTopRightCorner) {
    TileScene s;
    auto q = s.playing(red, "Q", 12);
    ASSERT_NE(q->letterLabel(), nullptr);
    ASSERT_NE(q->valueLabel(), nullptr);
    EXPECT_EQ(q->scoreLabel(), nullptr);
    EXPECT_EQ(q->letterLabel()->text(), "Q");
    EXPECT_EQ(q->valueLabel()->text(), "x12");
    EXPECT_DOUBLE_EQ(q->valueLabel()->fontSize(), 27);
    EXPECT_EQ(q->valueLabel()->align(), platform::TextAlign::Right);
    EXPECT_DOUBLE_EQ(q->valueLabel()->anchorX(), 1);
    EXPECT_DOUBLE_EQ(q->valueLabel()->anchorY(), 0);
    // With anchor (1, 0) the position is the label's top right corner. On a tile reaching from -50
    // to 50, x 43 leaves 7 units to the right edge and y -50 starts level with the top.
    EXPECT_DOUBLE_EQ(q->valueLabel()->x(), 43);
    EXPECT_DOUBLE_EQ(q->valueLabel()->y(), -50);
    EXPECT_DOUBLE_EQ(q->letterLabel()->y(), 12);  // lower than a glyph tile's 5, clear of the value
    // The value label sits above the letter label, both above the tile.
    EXPECT_LT(q->indexOf(q->valueLabel()), q->indexOf(q->letterLabel()));
    EXPECT_EQ(q->indexOf(q->tileImage()), 0);
    EXPECT_EQ(q->data()->letter, "Q");
    EXPECT_EQ(q->data()->value, 12);
    EXPECT_EQ(q->data()->playerColor, red);
}

// Where a label's ink lies in its tile's coordinates.
platform::Bounds inkOf(const platform::TextObject& label) {
    // Pango measures ink from the layout's top left corner in units of 1/PANGO_SCALE, so the
    // label's anchored position is first turned into that corner: x 43 with anchor 1 and width 30
    // gives left 13. The ink box covers just the painted glyphs, while the logical one includes
    // line spacing and would report overlaps that nobody sees.
    PangoRectangle ink, logical;
    pango_layout_get_extents(label.layout(), &ink, &logical);
    const double left = label.x() - label.anchorX() * label.width();
    const double top = label.y() - label.anchorY() * label.height();
    return {left + ink.x / double(PANGO_SCALE), top + ink.y / double(PANGO_SCALE),
            left + (ink.x + ink.width) / double(PANGO_SCALE), top + (ink.y + ink.height) / double(PANGO_SCALE)};
}

// The value in the corner never touches the letter, for every letter and its value, at the
// rack's tile size and at 100.
TEST(LetterTile, TheValueNeverTouchesTheLetter) {
    TileScene s;
    // 800.0 / 7 is about 114.29, so the layout is tried at a fractional size as well as at the
    // round one.
    for (const double size : {800.0 / 7, 100.0})
        for (const auto& [letter, value] : BoardConfig::letterValues(11)) {
            auto tile = s.playing(blue, letter, value, size);
            const platform::Bounds v = inkOf(*tile->valueLabel()), l = inkOf(*tile->letterLabel());
            // One clear direction is enough: the value's ink ends more than 1 unit above the
            // letter, or lies wholly to one side of it. A value bottom of -25 passes with a letter
            // top of -23, since -24 < -23, but not with -24.
            const bool apart = v.yMax + 1 < l.yMin || v.xMax < l.xMin || l.xMax < v.xMin;
            EXPECT_TRUE(apart) << letter << " x" << value << " at " << size << ": value ink bottom " << v.yMax
                               << ", letter ink top " << l.yMin;
        }
}

TEST(LetterTile, TextColourFollowsThePlayerColour) {
    TileScene s;
    EXPECT_EQ(s.playing(yellow, "A", 1)->letterLabel()->color(), (Color{0, 0, 0, 1}));
    EXPECT_EQ(s.playing(blue, "A", 1)->letterLabel()->color(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(s.playing(blue, "A", 1)->valueLabel()->color(), (Color{1, 1, 1, 1}));
}

TEST(LetterTile, ChangeColourAndResetKeepTheGameColour) {
    TileScene s;
    auto t = s.playing(yellow, "E", 1);
    t->changeColorTo(red);
    EXPECT_EQ(t->letterLabel()->color(), s.colors.redColorTextColor);
    // The tile image may be a drawn shape, which carries its colour as a fill, or a loaded
    // picture, which carries it as a tint. The check reads whichever applies.
    EXPECT_EQ(dynamic_cast<platform::ShapeObject*>(t->tileImage()) != nullptr
                  ? dynamic_cast<platform::ShapeObject*>(t->tileImage())->fill().color()
                  : dynamic_cast<platform::ImageObject*>(t->tileImage())->tint(),
              s.colors.redColor);
    // changeColorTo alters only the look. The data keeps yellow, and that is the colour
    // resetColors goes back to.
    EXPECT_EQ(t->data()->playerColor, yellow);
    t->resetColors();
    EXPECT_EQ(t->letterLabel()->color(), s.colors.yellowColorTextColor);
    t->changeColorTo("Purple");  // no player colour: nothing changes
    EXPECT_EQ(t->letterLabel()->color(), s.colors.yellowColorTextColor);
}

// The optional type decides which labels exist: the score type gets a score label, no type at all
// gets a letter without a value, and an unknown type string gets neither letter nor score.
TEST(LetterTile, ScoreTileShowsZeroAndGlyphTileOnlyItsLetter) {
    TileScene s;
    auto score = LetterTile::create(s.display, s.colors, s.style, green, 100,
                                    std::string(LetterTile::typeScoreTile), "", 0, "Coolvetica-Regular", 78);
    ASSERT_NE(score->scoreLabel(), nullptr);
    EXPECT_EQ(score->scoreLabel()->text(), "0");
    EXPECT_DOUBLE_EQ(score->scoreLabel()->x(), 2);
    EXPECT_DOUBLE_EQ(score->scoreLabel()->fontSize(), 32);
    EXPECT_EQ(score->letterLabel(), nullptr);
    auto glyph = LetterTile::create(s.display, s.colors, s.style, blue, 100, std::nullopt, "?", 0,
                                    "Coolvetica-Regular", 78);
    EXPECT_NE(glyph->letterLabel(), nullptr);
    EXPECT_EQ(glyph->valueLabel(), nullptr);
    auto bare = LetterTile::create(s.display, s.colors, s.style, blue, 100, std::string("other"), "?", 0,
                                   "Coolvetica-Regular", 78);
    EXPECT_EQ(bare->letterLabel(), nullptr);
    EXPECT_EQ(bare->scoreLabel(), nullptr);
}

// Tiles of every colour drawn headless into a PNG: the fill of each tile is its colour.
TEST(LetterTile, RendersTilesOfEveryColourToAPicture) {
    TileScene s;
    auto sheet = s.display.newGroup(&s.stage);
    // The centre is half of each side, so the backdrop runs from 0, 0 to 660, 520 and sheet
    // coordinates can be used as pixel coordinates below. The last tiles end at 630 and 480,
    // inside it.
    auto backdrop = s.display.newRect(sheet.get(), 330, 260, 660, 520);
    backdrop->setFillColor(s.colors.backgroundColor);
    const std::vector<std::string> colors = {blue, green, red, yellow};
    const std::vector<int> keys = {17, 33, 50, 8};  // F, Q, Z, E
    std::vector<std::shared_ptr<LetterTile>> tiles;
    for (std::size_t row = 0; row < colors.size(); ++row) {
        for (std::size_t col = 0; col < keys.size(); ++col) {
            const auto spec = BoardConfig::tileForKey(keys[col]);
            auto t = s.playing(colors[row], spec->letter, spec->value);
            // A step of 120 leaves 20 units between tiles of 100: the first covers x 30 to 130 and
            // the second starts at 150, which is why the backdrop can be sampled at 140.
            t->setPosition(80 + 120.0 * static_cast<double>(col), 70 + 120.0 * static_cast<double>(row));
            sheet->insert(t);
            tiles.push_back(t);
        }
        auto score = LetterTile::create(s.display, s.colors, s.style, colors[row], 100,
                                        std::string(LetterTile::typeScoreTile), "", 0, "Coolvetica-Regular", 78);
        score->scoreLabel()->setText(std::to_string(12 * (row + 1)));
        score->setPosition(580, 70 + 120.0 * static_cast<double>(row));
        sheet->insert(score);
    }

    const auto dir = std::filesystem::path(::testing::TempDir()) / "wd_letter_tile";
    std::filesystem::create_directories(dir);
    const auto file = dir / "letter_tiles.png";
    ASSERT_TRUE(s.renderer.writePng(*sheet, file));
    cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
    // Cairo hands back a surface object even when loading fails, so the status must be checked
    // before any pixel is read.
    ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
    // Same order as colors, because both are indexed by row.
    const std::vector<Color> fills = {s.colors.blueColor, s.colors.greenColor, s.colors.redColor,
                                      s.colors.yellowColor};
    for (std::size_t row = 0; row < colors.size(); ++row) {
        // On the face left of the letter, below the gloss and above the shade, inside the rim.
        const int y = 70 + 120 * static_cast<int>(row) + 7;
        EXPECT_TRUE(near(pixel(img, 80 - 34, y), fills[row])) << colors[row];
        EXPECT_TRUE(near(pixel(img, 580 - 34, y), fills[row])) << colors[row];
    }
    EXPECT_TRUE(near(pixel(img, 140, 70), s.colors.backgroundColor));  // between two tiles
    cairo_surface_destroy(img);
    // Setting the variable to any value keeps the picture for viewing. A failed ASSERT above
    // returns early and leaves the folder in place too.
    if (std::getenv("WD_KEEP_TEST_IMAGES") == nullptr) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace wd

// The game's face names resolve, through resources/fonts.conf, to the free faces chosen
// for them, as a text object lays them out; the picture faces of the tile messages draw a
// picture, each its own, for every text of their sets.
#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Defaults.h"
#include "platform/Display.h"
#include "platform/DeviceInfo.h"
#include "platform/Settings.h"
#include "screens/MessagingRack.h"

namespace {

std::filesystem::path resourceDir() {
    if (const char* dir = std::getenv("WD_RESOURCE_DIR")) return dir;
    return std::filesystem::path(WD_SOURCE_DIR) / "resources";
}

struct Resolved {
    std::string family;
    int weight = 0;
};

// The face of the first glyph run of a text laid out in `font`.
Resolved resolve(const std::shared_ptr<const platform::Fonts>& fonts, const std::string& font,
                 const std::string& text) {
    platform::TextObject label(fonts, text, font, 40);
    PangoLayoutLine* line = pango_layout_get_line_readonly(label.layout(), 0);
    if (!line || !line->runs) return {};
    const auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    PangoFontDescription* desc = pango_font_describe(run->item->analysis.font);
    Resolved r{pango_font_description_get_family(desc), pango_font_description_get_weight(desc)};
    pango_font_description_free(desc);
    return r;
}

// One text laid out in a face as a tile draws it, with its first glyph and what it inks.
struct Drawn {
    std::string family;
    bool known = false;       // the face has a glyph for the text (no stand-in box)
    PangoRectangle ink{}, logical{};  // in pixels
    std::vector<unsigned char> pixels;  // the text drawn alone, coverage 0-255 by pixel
    int inked = 0;                      // pixels covered by at least half
};

Drawn draw(const std::shared_ptr<const platform::Fonts>& fonts, const std::string& font, double size,
           const std::string& text) {
    Drawn d;
    platform::TextObject label(fonts, text, font, size);
    PangoLayout* layout = label.layout();
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (!line || !line->runs) return d;
    const auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    PangoFontDescription* desc = pango_font_describe(run->item->analysis.font);
    d.family = pango_font_description_get_family(desc);
    pango_font_description_free(desc);
    d.known = run->glyphs->num_glyphs == 1 && (run->glyphs->glyphs[0].glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0;
    pango_layout_get_pixel_extents(layout, &d.ink, &d.logical);

    const int w = d.logical.width + 2 * static_cast<int>(size), h = d.logical.height + 2 * static_cast<int>(size);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, size, size);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char v = data[y * stride + x];
            d.pixels.push_back(v);
            if (v >= 128) ++d.inked;
        }
    cairo_surface_destroy(surface);
    return d;
}

struct FontsTest : ::testing::Test {
    std::shared_ptr<const platform::Fonts> fonts =
        std::make_shared<platform::Fonts>(resourceDir() / "fonts.conf");
};

TEST_F(FontsTest, EveryFaceNameResolvesToItsChosenFace) {
    const wd::Defaults::FontTable f;
    struct Case {
        std::string face, family;
        bool bold;
        std::string sample;
    };
    const Case cases[] = {
        {f.DustismoRegular, "Dustismo", false, "Wendrake"},
        {f.DustismoBold, "Dustismo", true, "Wendrake"},
        {f.DynoRegular, "URW Gothic", false, "Wendrake"},
        {f.DynoBold, "URW Gothic", true, "Wendrake"},
        {f.KenyanCoffeeRegular, "Nimbus Sans Narrow", false, "123"},
        {f.KenyanCoffeeBold, "Nimbus Sans Narrow", true, "123"},
        {f.CoolveticaRegular, "Nimbus Sans", true, "W"},
        {f.BitstreamRegular, "Bitstream Vera Sans", false, "Wendrake"},
        {f.BitstreamBold, "Bitstream Vera Sans", true, "Wendrake"},
        {f.emoji1, "D050000L", false, "A"},
        {f.emoji2, "Wendrake Moods", false, "A"},
    };
    for (const Case& c : cases) {
        const Resolved r = resolve(fonts, c.face, c.sample);
        EXPECT_EQ(r.family, c.family) << c.face;
        if (c.bold)
            EXPECT_GE(r.weight, PANGO_WEIGHT_SEMIBOLD) << c.face;
        else
            EXPECT_LT(r.weight, PANGO_WEIGHT_SEMIBOLD) << c.face;
    }
}

TEST_F(FontsTest, PictureFacesDrawTheDigitsThatReplaceLetters) {
    // The first picture set swaps H for 7 and M for 2, the second q for 4: the face has them.
    const wd::Defaults::FontTable f;
    for (const char* digit : {"7", "2", "4"}) EXPECT_EQ(resolve(fonts, f.emoji1, digit).family, "D050000L") << digit;
}

// Every slot of the four picture-font sets draws a visible picture of the set's face, and no
// two slots of a face draw the same picture (so no letter falls back to a stand-in or a blank).
TEST_F(FontsTest, EveryTextOfThePictureFontSetsDrawsItsOwnPicture) {
    platform::Settings settings;
    const auto device = platform::DeviceInfo::fromSettings(settings);
    const wd::Defaults defaults(device, settings, "en_GB");
    const auto sets = wd::messaging::tileSets(defaults);
    ASSERT_EQ(sets.size(), 9u);
    const std::map<std::string, std::string> families = {{defaults.fonts.emoji1, "D050000L"},
                                                         {defaults.fonts.emoji2, "Wendrake Moods"}};
    std::map<std::string, std::map<std::vector<unsigned char>, std::string>> drawnByFace;
    for (int index : {3, 4, 5, 6}) {
        const wd::MessagingTileSet& set = sets[index - 1];
        ASSERT_EQ(set.letters.size(), 26u) << "set " << index;
        for (const std::string& text : set.letters) {
            const Drawn d = draw(fonts, set.font, set.fontSize, text);
            const std::string where = "set " + std::to_string(index) + " \"" + text + "\"";
            EXPECT_EQ(d.family, families.at(set.font)) << where;
            EXPECT_TRUE(d.known) << where;
            // Something to see, not a dot: a mark a third of the size long, ...
            EXPECT_GT(d.inked, set.fontSize * set.fontSize / 100) << where;
            EXPECT_GT(std::max(d.ink.width, d.ink.height), set.fontSize / 3) << where;
            // ... and each mood a whole face: wide and high, a tenth of its square inked.
            if (set.font == defaults.fonts.emoji2) {
                EXPECT_GT(d.inked, set.fontSize * set.fontSize / 10) << where;
                EXPECT_GT(d.ink.width, set.fontSize * 0.7) << where;
                EXPECT_GT(d.ink.height, set.fontSize * 0.7) << where;
            }
            const auto [it, fresh] = drawnByFace[set.font].emplace(d.pixels, text);
            EXPECT_TRUE(fresh) << where << " draws the same picture as \"" << it->second << "\"";
        }
    }
    EXPECT_EQ(drawnByFace[defaults.fonts.emoji2].size(), 52u);
}

// The moods are faces: each one's head is centred across the glyph and sits where the tile
// centres its text, so no face leans or is cut off in its tile.
TEST_F(FontsTest, MoodFacesAreCentredInTheirLineBox) {
    const wd::Defaults::FontTable f;
    const double size = 78;
    for (const char* text : {"A", "D", "G"}) {  // faces with nothing beside the head
        const Drawn d = draw(fonts, f.emoji2, size, text);
        const double inkMidX = d.ink.x + d.ink.width / 2.0, boxMidX = d.logical.x + d.logical.width / 2.0;
        const double inkMidY = d.ink.y + d.ink.height / 2.0, boxMidY = d.logical.y + d.logical.height / 2.0;
        EXPECT_NEAR(inkMidX, boxMidX, 1.5) << text;
        // The tile sets its text 5 units below its middle; the head sits that much higher.
        EXPECT_NEAR(inkMidY, boxMidY - 5, 1.5) << text;
        EXPECT_NEAR(d.ink.width, 0.8 * size, 2) << text;
    }
    // Hats, horns and halos stay clear of the rim of a rack tile (its side 800 / 7 units, the
    // text's box 5 below its middle; the rim takes the outer quarter of each half), and nothing
    // sticks out sideways past the glyph's own width.
    const double clear = 0.75 * 800.0 / 7 / 2;
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) {
        const Drawn d = draw(fonts, f.emoji2, size, std::string(1, c));
        const double tileMidY = d.logical.y + d.logical.height / 2.0 - 5;
        EXPECT_GE(d.ink.y, tileMidY - clear) << c;
        EXPECT_LE(d.ink.y + d.ink.height, tileMidY + clear) << c;
        EXPECT_GE(d.ink.x, d.logical.x) << c;
        EXPECT_LE(d.ink.x + d.ink.width, d.logical.x + d.logical.width) << c;
    }
}

TEST_F(FontsTest, RoleFontsAreTheNamedFaces) {
    platform::Settings settings;
    const auto device = platform::DeviceInfo::fromSettings(settings);
    const wd::Defaults defaults(device, settings, "en_GB");
    EXPECT_EQ(resolve(fonts, defaults.fonts.tiles, "A").family, "Nimbus Sans");
    EXPECT_EQ(resolve(fonts, defaults.fonts.titles, "A").family, "URW Gothic");
    EXPECT_EQ(resolve(fonts, defaults.fonts.gameScoreLabels, "1").family, "Nimbus Sans Narrow");
}

}  // namespace

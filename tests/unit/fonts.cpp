// The game's face names resolve, through resources/fonts.conf, to the free faces chosen
// for them, as a text object lays them out.
#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Defaults.h"
#include "platform/Display.h"
#include "platform/DeviceInfo.h"
#include "platform/Settings.h"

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
        {f.emoji2, "Standard Symbols PS", false, "A"},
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

TEST_F(FontsTest, RoleFontsAreTheNamedFaces) {
    platform::Settings settings;
    const auto device = platform::DeviceInfo::fromSettings(settings);
    const wd::Defaults defaults(device, settings, "en_GB");
    EXPECT_EQ(resolve(fonts, defaults.fonts.tiles, "A").family, "Nimbus Sans");
    EXPECT_EQ(resolve(fonts, defaults.fonts.titles, "A").family, "URW Gothic");
    EXPECT_EQ(resolve(fonts, defaults.fonts.gameScoreLabels, "1").family, "Nimbus Sans Narrow");
}

}  // namespace

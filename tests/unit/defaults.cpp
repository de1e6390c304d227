// The settings table as the device, the program settings and the locale make it.
#include "core/Defaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/Constants.h"
#include "platform/DeviceInfo.h"
#include "platform/Settings.h"

using wd::Defaults;

namespace {

// The display is worked out from the pixel size, as are the content area and image variant the
// tests rely on. The system font is fixed here so that a test can recognise it in the font table.
platform::DeviceInfo device(int width, int height, std::string model = "Desktop", std::string platformName = "Linux") {
    platform::DeviceInfo d;
    d.pixelWidth = width;
    d.pixelHeight = height;
    d.model = std::move(model);
    d.platformName = std::move(platformName);
    d.systemFont = "DejaVu Sans";
    d.display = platform::DisplayConfig::forPixelSize(width, height);
    return d;
}

// A device with a given content area (sizes a real pixel size cannot give exactly).
platform::DeviceInfo contentArea(double width, double height, std::string model = "Desktop") {
    // Only the content size is replaced. The image variant stays the one for 800x1200, which gives
    // a multiplier of 1, so sizes in these tests depend on the content shape alone.
    platform::DeviceInfo d = device(800, 1200, std::move(model));
    d.display.contentWidth = width;
    d.display.contentHeight = height;
    return d;
}

Defaults make(const platform::DeviceInfo& d, const platform::Settings& s = {}, std::string_view locale = "en_GB") {
    return Defaults(d, s, locale);
}

TEST(Defaults, ContentAreaAndScaleMultiplierByPixelSize) {
    struct Case {
        int width, height;
        // Left empty, it keeps the variant that forPixelSize chose.
        std::optional<std::string> suffix;  // overrides the image variant in use
        double contentWidth, contentHeight, m;
    };
    // Screens taller than 3:2 keep a width of 800 and round the height up: 1080x1920 gives 800 *
    // 16 / 9 = 1422.2, so 1423. Squarer ones keep a height of 1200 and widen instead, so 1080x1440
    // gives 900. The pairs 750 and 751, and 1080 and 1081, stand on either side of the limits for
    // the multiplier 1.5.
    const Case cases[] = {
        {800, 1200, {}, 800, 1200, 1},                   // exactly 3:2
        {1080, 1620, {}, 800, 1200, 1.5},                // 3:2 with "@2x"
        {1080, 1920, {}, 800, std::ceil(800 * 16.0 / 9), 1.5},  // 9:16, "@2x"
        {1080, 1920, std::string(""), 800, std::ceil(800 * 16.0 / 9), 1},  // same device, plain images
        {1080, 1440, {}, 900, 1200, 1},                  // 3:4 at scale 1.2: plain images
        {768, 1024, {}, 900, 1200, 1},                   // 3:4 tablet
        {750, 1334, {}, 800, std::ceil(800 * 1334.0 / 750), 1.5},  // at most 750 wide
        {640, 960, {}, 800, 1200, 1.5},
        {751, 1127, {}, 800, std::ceil(800 * 1127.0 / 751), 1},
        {1081, 1920, {}, 800, std::ceil(800 * 1920.0 / 1081), 1},  // wider than 1080
        {1242, 2208, {}, 800, std::ceil(800 * 2208.0 / 1242), 1},
    };
    for (const Case& c : cases) {
        auto d = device(c.width, c.height);
        // Has to happen before Defaults is built, since the multiplier is taken from the image
        // variant in use and not from the pixel size: the same 1080x1920 screen gives 1.5 or 1.
        if (c.suffix) d.display.imageSuffix = *c.suffix;
        const Defaults defaults = make(d);
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(d.display.contentWidth, c.contentWidth) << label;
        EXPECT_EQ(d.display.contentHeight, c.contentHeight) << label;
        EXPECT_EQ(defaults.scaleMultiplier, c.m) << label;
        // Only devices with the multiplier 1.5 get the extra 200 units, which makes their popup
        // 530 + 200 = 730 high.
        EXPECT_EQ(defaults.addPlayerPopupHeightAdjustmentForPhone, c.m == 1.5 ? 200 : 0) << label;
        EXPECT_EQ(defaults.addPlayerPopupHeight, 530 + defaults.addPlayerPopupHeightAdjustmentForPhone) << label;
    }
}

TEST(Defaults, SizesMarkedWithTheMultiplierGrowOnSmallScreens) {
    // The multiplier is 1 for the first device and 1.5 for the second, so an alert view of 430
    // becomes 430 * 1.5 = 645.
    const Defaults big = make(device(1242, 2208));
    const Defaults small = make(device(640, 960));
    EXPECT_EQ(big.alertViewWidth, 430);
    EXPECT_EQ(small.alertViewWidth, 645);
    EXPECT_EQ(small.alertStrokeWidth, 3);
    EXPECT_EQ(small.gameStatsHeight, 795);
    EXPECT_EQ(small.textFieldHeight, 90);
    EXPECT_EQ(small.chatHistorySpeechBubbleInternalMargin, 22.5);
    // Not marked: unchanged.
    EXPECT_EQ(small.gameStatsWidth, 430);
    EXPECT_EQ(small.alertViewsMarginToScreenTop, 95);
    EXPECT_EQ(small.textFieldWidth, 700);
}

TEST(Defaults, RackTileSizeByContentShape) {
    struct Case {
        double width, height, divisor;
    };
    // Height divided by width decides: up to and including 1.4 the rack tile is a ninth of the
    // width, above that a seventh. 1200 / 858 = 1.3986 still gives 858 / 9 = 95.3, while 1200 /
    // 857 = 1.4002 gives 857 / 7 = 122.4.
    const Case cases[] = {
        {1000, 1400, 9},  // exactly 1.4
        {1000, 1410, 7},  // 1.41
        {858, 1200, 9},   // 1.3986
        {857, 1200, 7},   // 1.4002
        {900, 1200, 9},   // 3:4
        {800, 1200, 7},
        {800, 1423, 7},
    };
    for (const Case& c : cases) {
        const Defaults d = make(contentArea(c.width, c.height));
        EXPECT_DOUBLE_EQ(d.rackTileWidthAndHeight, c.width / c.divisor) << c.width << "x" << c.height;
        // The tiles in qwerty order are a tenth of the width whatever the shape.
        EXPECT_DOUBLE_EQ(d.qwertyRackTileWidthAndHeight, c.width / 10);
    }
}

TEST(Defaults, NavBarAndScrollViewHeights) {
    struct Case {
        std::string model;
        double adjustment;
        bool statusBarHidden;
    };
    // The model name alone makes the difference here: an iPad hides the status bar and needs no
    // extra height, and the other two models add 52 units to the navigation bar.
    for (const Case& c : {Case{"iPad", 0, true}, Case{"iPhone", 52, false}, Case{"Desktop", 52, false}}) {
        const Defaults d = make(contentArea(800, 1200, c.model));
        const double rack = 800.0 / 7;
        EXPECT_EQ(d.iPhoneNavBarAdjustment, c.adjustment) << c.model;
        EXPECT_EQ(d.statusBarHidden, c.statusBarHidden) << c.model;
        EXPECT_DOUBLE_EQ(d.navBarHeight, rack + c.adjustment) << c.model;
        // The scroll view gets what two rack rows and the navigation bar leave over. With rack
        // tiles of 114.29 and the 52 extra units that is 1200 - 228.57 - 166.29 = 805.14; on the
        // iPad it is 857.14.
        EXPECT_DOUBLE_EQ(d.scrollViewHeight, 1200 - 2 * rack - (rack + c.adjustment)) << c.model;
    }
    // Half the content height less 270, so 711.5 - 270 = 441.5.
    EXPECT_EQ(make(contentArea(800, 1423)).alertViewYPositionWhenKeyboardDisplayedOnPhone, 1423 / 2.0 - 270);
}

TEST(Defaults, NativeTextFieldFontSize) {
    struct Case {
        int width, height;
        std::string platformName;
        double expected;
    };
    // The base size 25 grows by content height over pixel height, but does not shrink when that is
    // below 1. For 640x960 the factor is 1200 / 960 = 1.25, giving 31.25; Android also applies the
    // image multiplier 1.5, giving 46.875. On the 1242x2208 Android device both factors come to 1.
    const Case cases[] = {
        {800, 1200, "Linux", 25},
        {1080, 1620, "Linux", 25},       // fewer content units than pixels: no change
        {640, 960, "Linux", 25 * 1.25},  // 1200 units on 960 pixels
        {640, 960, "Android", 25 * 1.25 * 1.5},
        {1242, 2208, "Android", 25},
    };
    for (const Case& c : cases) {
        const Defaults d = make(device(c.width, c.height, "Phone", c.platformName));
        EXPECT_DOUBLE_EQ(d.fontSizeForNativeTextFields, c.expected) << c.width << " " << c.platformName;
    }
}

TEST(Defaults, PlatformAndLocaleChoices) {
    platform::Settings s;
    // Both keys are in the same table, so the one that is picked can depend only on the device and
    // not on what is missing.
    s.set("flurryAPIKey", "other-key");
    s.set("flurryAPIKeyAndroid", "android-key");
    const Defaults linux = make(device(800, 1200), s, "en_US");
    const Defaults android = make(device(800, 1200, "Phone", "Android"), s, "en_GB");
    EXPECT_EQ(linux.flurryAPIKey, "other-key");
    EXPECT_EQ(android.flurryAPIKey, "android-key");
    EXPECT_EQ(linux.fonts.chatHistoryMessageFont, "Dyno-Regular");
    // This is the system font that the device helper filled in, not a font named in the table
    // itself.
    EXPECT_EQ(android.fonts.chatHistoryMessageFont, "DejaVu Sans");
    // The locale becomes part of the file name, so a palette image has to exist for each locale in
    // use.
    EXPECT_EQ(linux.buttonPaletteImagePath, "Assets/Buttons/buttonPalette_en_US.png");
    EXPECT_EQ(android.buttonPaletteImagePath, "Assets/Buttons/buttonPalette_en_GB.png");
}

TEST(Defaults, ServiceSettingsLinksAndMailTextsComeFromTheSettings) {
    platform::Settings s;
    s.set("parseAppId", "app");
    s.set("parseAPIKey", "rest");
    s.set("googleProjectNumber", "123");
    s.set("facebookAppId", "fb");
    s.set("linkWeb", "https://w.example/");
    s.set("linkFacebook", "https://f.example/");
    s.set("linkTwitter", "https://t.example/");
    s.set("sayItWithWendrakeInfoText", "one\ntwo\nthree");
    // Split at the commas this gives four pieces. The spaces around them are trimmed and the two
    // pieces that are then empty are dropped, which leaves two recipients.
    s.set("debugEmailRecipients", " a@x.example , b@y.example,, ");
    const Defaults d = make(device(800, 1200), s);
    EXPECT_EQ(d.parseAppId, "app");
    EXPECT_EQ(d.parseAPIKey, "rest");
    EXPECT_EQ(d.googleProjectNumber, "123");
    // Not set above: a missing setting reads as empty text and does not stop the table from being
    // built.
    EXPECT_EQ(d.googleAPIKey, "");
    EXPECT_EQ(d.facebookAppId, "fb");
    EXPECT_EQ(d.sayItWithWendrakeInfoText, "one\ntwo\nthree");
    // The body is put together from the three links in this order, each on its own line with a
    // line feed at the end, also after the last.
    EXPECT_EQ(d.emailBody, "Website: https://w.example/\nFacebook: https://f.example/\nTwitter: https://t.example/\n");
    EXPECT_EQ(d.debugEmailRecipients, (std::vector<std::string>{"a@x.example", "b@y.example"}));
}

TEST(Defaults, ShippedSettingsCarryNoServerSecret) {
    // The environment variable lets the test run against another resource directory; without it
    // the one in the source tree is read.
    const char* dir = std::getenv("WD_RESOURCE_DIR");
    const auto s =
        platform::Settings::load(dir ? std::filesystem::path(dir) : std::filesystem::path(WD_SOURCE_DIR) / "resources");
    const Defaults d = make(device(800, 1200), s);
    EXPECT_EQ(d.googleAPIKey, "");
    EXPECT_FALSE(d.parseAppId.empty());
    EXPECT_FALSE(d.parseAPIKey.empty());
    // Asks whether the key exists at all, so even an entry with an empty value fails.
    for (const char* key : {"masterKey", "parseMasterKey"}) EXPECT_FALSE(s.get(key).has_value()) << key;
}

TEST(Defaults, FixedValues) {
    const Defaults d = make(device(800, 1200));
    EXPECT_EQ(d.wendrakeVersionNumber, "1.0.5");
    EXPECT_EQ(d.wendrakeVersion, "Version 1.0.5");
    EXPECT_FALSE(d.debugModeEnabled);
    EXPECT_EQ(d.sceneTransitionTime, platform::Millis{500});
    EXPECT_EQ(d.progressHUDTimeOut, platform::Millis{30000});
    EXPECT_EQ(d.matchRefreshTimeLimit, 3);
    EXPECT_EQ(d.maxUsernameLength, 20u);
    EXPECT_EQ(d.maxChatMessageeLength, 400u);
    EXPECT_EQ(d.xValueToScrollTo, 1100);
    EXPECT_EQ(d.yValueToScrollTo, 1100);
    EXPECT_EQ(d.fonts.tiles, "Coolvetica-Regular");
    EXPECT_EQ(d.fonts.gameScoreLabels, "KenyanCoffee-Regular");
    EXPECT_EQ(d.fonts.emoji1, "FaceOff!-Regular");
    EXPECT_EQ(d.fonts.BitstreamRegular, "BitstreamVeraSans-Roman");
    EXPECT_EQ(d.backButtonImagePath, "Assets/Buttons/backButton.png");
    EXPECT_EQ(d.wendrakeLogo_580_1_ImagePath, "Assets/WendrakeLogo/wendrakeLogo_580_1.png");
    EXPECT_EQ(d.wendrakeLogo_1360_7_ImagePath, "Assets/WendrakeLogo/wendrakeLogo_1360_7.png");
    EXPECT_EQ(d.boardTileStrokeImagePath, "Assets/Board/boardTileStroke.png");
    EXPECT_EQ(d.spinner8ImagePath, "Assets/Miscellaneous/spinner8.png");
    EXPECT_EQ(d.iconDeclinedImagePath, "Assets/StatsIcons/iconDeclined.png");
    // The order starts with the given colour. With three players one colour drops out: starting
    // from blue, yellow is left out.
    EXPECT_EQ(d.playerOrder(wd::yellow), (std::vector<std::string>{"Yellow", "Blue", "Green", "Red"}));
    EXPECT_EQ(d.playerOrderByColorAndNumberOfPlayers(wd::blue, 3), (std::vector<std::string>{"Blue", "Green", "Red"}));
}

}  // namespace

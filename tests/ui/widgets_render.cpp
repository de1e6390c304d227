// Pictures of the bars, buttons and the pop-over bar on the headless renderer, with checks
// that the drawn images show where the buttons are. The pictures stay in the shot folder
// ($WD_UI_SHOTS, else the test's temporary directory) for a person to look at.
#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/UiHarness.h"
#include "ui/CustomButton.h"
#include "ui/CustomGUILabel.h"
#include "ui/CustomGUIStaticObject.h"
#include "ui/GUIComposerReader.h"
#include "ui/MoreButtonBar.h"
#include "ui/NavigationBar.h"
#include "ui/Toolbar.h"

namespace wd {
namespace {

using platform::Millis;
using wdtest::UiHarness;

// Pixels of the stage picture inside content bounds whose red, green and blue are all above 230.
int whitePixels(cairo_surface_t* s, const platform::Bounds& b, double scale) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int count = 0;
    for (int y = static_cast<int>(b.yMin * scale); y < static_cast<int>(b.yMax * scale); ++y) {
        for (int x = static_cast<int>(b.xMin * scale); x < static_cast<int>(b.xMax * scale); ++x) {
            const auto p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            if ((p >> 16 & 0xFF) > 230 && (p >> 8 & 0xFF) > 230 && (p & 0xFF) > 230) ++count;
        }
    }
    return count;
}

TEST(WidgetPictures, ScreenWithBarsButtonsAndAnOpenPopOverBar) {
    UiHarness h;
    const Defaults& d = h.defaults;
    auto nav = NavigationBar::create(h.ui, "Matches", {}, d.backButtonImagePath, {}, d.keyboardButtonImagePath);
    nav->setPosition(400, d.navBarHeight / 2);
    h.stage.insert(nav);
    auto more = CustomButton::initButtonWithOptions(h.ui, {}, {}, d.moreButtonImagePath,
                                                    {.x = 650.0, .y = d.navBarHeight / 2 + 26, .width = 70.0,
                                                     .height = 70.0});
    more->setColor(h.colors.controlColor);
    h.stage.insert(more);

    // Three toolbars stacked above the game toolbar at the bottom.
    auto game = Toolbar::initToolbarWithTypeAndCallbackMethod(h.ui, ToolbarType::gameToolbar, {});
    h.stage.insert(game);
    double y = game->y();
    for (ToolbarType t : {ToolbarType::messagingToolbar, ToolbarType::newGameToolbar, ToolbarType::accountToolbar,
                          ToolbarType::optionsToolbar}) {
        auto bar = Toolbar::initToolbarWithTypeAndCallbackMethod(h.ui, t, {});
        y -= d.rackTileWidthAndHeight + 20;
        bar->setY(y);
        h.stage.insert(bar);
    }
    game->button(2)->enabled(false);  // RECALL dimmed
    game->button(4)->setColor(h.colors.yellowColor);

    MoreButtonBar module(h.ui);
    auto popover = module.showWithButtonPressCallbackFromItemWithButtonArray(
        {}, *more,
        {{d.refreshButtonImagePath, "refresh"},
         {d.chatButtonImagePath, "chat"},
         {d.statsButtonImagePath, "stats"},
         {d.rulesButtonImagePath, "rules"},
         {d.resignButtonImagePath, "resign"}});
    h.wait(Millis{400});
    h.down(UiHarness::centreOf(*game->button(5)).x, UiHarness::centreOf(*game->button(5)).y);  // PLAY pressed

    h.renderer.render();
    const auto dir = wdtest::uiShotDir();
    ASSERT_TRUE(h.renderer.writeStagePng(dir / "toolkit-screen.png"));
    ASSERT_TRUE(h.renderer.writePng(*nav, dir / "navigation-bar.png"));
    ASSERT_TRUE(h.renderer.writePng(*game, dir / "game-toolbar.png"));
    ASSERT_TRUE(h.renderer.writePng(*popover, dir / "more-button-bar.png"));
    std::cout << "pictures in " << dir << "\n";

    // Every visible button shows its white pictogram; the pressed and the tinted ones do not.
    cairo_surface_t* s = h.renderer.surface();
    const double scale = h.config.scale;
    EXPECT_GT(whitePixels(s, nav->leftButton()->contentBounds(), scale), 100);
    EXPECT_GT(whitePixels(s, game->button(1)->contentBounds(), scale), 300);
    EXPECT_EQ(whitePixels(s, game->button(4)->contentBounds(), scale), 0);  // yellow
    EXPECT_EQ(whitePixels(s, game->button(5)->contentBounds(), scale), 0);  // pressed: grey
    EXPECT_EQ(whitePixels(s, game->button(2)->contentBounds(), scale), 0);  // dimmed to 0.3
    for (const auto& b : popover->buttons()) EXPECT_GT(whitePixels(s, b->contentBounds(), scale), 200) << b->name();
    h.up(0, 0);
}

// Every image of the size table under Assets/Buttons at its design size, tinted white on the
// bar colour, with its name: the sheet for checking the set at a glance.
TEST(WidgetPictures, SheetOfEveryButtonImage) {
    UiHarness h;
    std::ifstream in(wdtest::uiResourceDir() / "imageSizes.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto table = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_TRUE(table.is_object());
    auto sheet = h.display.newGroup(&h.stage);
    auto ground = h.display.newRect(sheet.get(), 400, 600, 800, 1200);
    ground->setFillColor(platform::Paint::verticalGradient(h.colors.toolBarTopGradientColor, h.colors.toolBarBottomGradientColor));
    int i = 0;
    for (const auto& [path, size] : table.items()) {
        if (path.rfind("Assets/Buttons/", 0) != 0) continue;
        const double x = 70 + (i % 6) * 132, y = 70 + (i / 6) * 142;
        auto button = CustomButton::initButtonWithOptions(h.ui, {}, {}, path, {.x = x, .y = y});
        button->setColor(h.colors.controlColor);
        sheet->insert(button);
        EXPECT_FALSE(button->defaultImage()->file().empty()) << path;
        platform::TextOptions o;
        o.parent = sheet.get();
        o.text = path.substr(15, path.size() - 19);
        o.fontSize = 13;
        o.x = x;
        o.y = y + 62;
        h.display.newText(o)->setFillColor(h.colors.yellowColor);
        ++i;
    }
    EXPECT_GE(i, 40);
    h.renderer.render();
    ASSERT_TRUE(h.renderer.writeStagePng(wdtest::uiShotDir() / "button-images.png"));
}

// Layout objects: a rectangle, a circle and an image, and labels placed left, centre and right
// of the same record's measuring text (marked by a thin line).
TEST(WidgetPictures, LayoutObjectsAndLabels) {
    UiHarness h;
    GUIComposerReader reader(h.files);
    ASSERT_TRUE(reader.loadGameSceneFromText(R"({"objects": [
        {"id": "box", "type": "rect", "x": 150, "y": 150, "rectWidth": 200, "rectHeight": 120, "strokeWidth": 6,
         "fillColor": {"r": 0.13, "g": 0.27, "b": 0.47}, "strokeColor": {"r": 1, "g": 1, "b": 1}},
        {"id": "dot", "type": "circle", "x": 400, "y": 150, "circleRadius": 60, "fillColor": {"r": 0.99, "g": 0.7, "b": 0}},
        {"id": "img", "type": "image", "imageFile": "Assets/Buttons/chatButton@2x.png", "x": 640, "y": 150,
         "xScale": 1.5, "yScale": 1.5},
        {"id": "word", "type": "text", "text": "MATCHES", "size": 60, "x": 400, "y": 400,
         "textColor": {"r": 1, "g": 1, "b": 1}}]})", "pictures"));
    for (const char* tag : {"box", "dot", "img"})
        h.stage.insert(CustomGUIStaticObject::initStaticObjectWithPlaceholderObject(h.ui, reader.getObjectByTag(tag)));
    const auto word = reader.getObjectByTag("word");
    double y = 400;
    for (auto align : {platform::TextAlign::Left, platform::TextAlign::Center, platform::TextAlign::Right}) {
        auto label = CustomGUILabel::initLabelWithPlaceholderObject(h.ui, word, std::string("Dyno-Regular"), align,
                                                                    std::nullopt, 44.0);
        label->setY(y);
        h.stage.insert(label);
        const double mw = label->measuredWidth();
        h.display.newLine(&h.stage, 400 - mw / 2, y + 35, 400 + mw / 2, y + 35)->setStrokeWidth(2);
        y += 120;
    }
    h.renderer.render();
    ASSERT_TRUE(h.renderer.writeStagePng(wdtest::uiShotDir() / "layout-objects.png"));
}

}  // namespace
}  // namespace wd

// The renderer: pixels one can reason about, letterboxing, tints, masks, gradients and caching.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/Renderer.h"

using namespace platform;

namespace {

struct Rgba {
    int r, g, b, a;
};

Rgba pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const auto p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    const int a = static_cast<int>(p >> 24);
    auto un = [a](std::uint32_t c) { return a == 0 ? 0 : static_cast<int>((c * 255 + a / 2) / a); };
    return {un(p >> 16 & 0xFF), un(p >> 8 & 0xFF), un(p & 0xFF), a};
}

::testing::AssertionResult near(Rgba got, Rgba want, int tol = 3) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol &&
        std::abs(got.a - want.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a
                                         << ") want (" << want.r << "," << want.g << "," << want.b << ","
                                         << want.a << ")";
}

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1};

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("wd_display_render_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path / "Assets");
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// Writes a PNG drawn by `paint` on a w × h transparent surface.
template <class F>
void writeTestPng(const std::filesystem::path& file, int w, int h, F paint) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(s, file.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
}

// A stage on an 800 × 1200 screen (one pixel per content unit) with its renderer.
struct Scene {
    ManualClock clock;
    TempDir dir;
    DisplayConfig config;
    Stage stage;
    Display display;
    Renderer renderer;
    explicit Scene(DisplayConfig c = DisplayConfig::forPixelSize(800, 1200))
        : config(c), stage(c, clock), display(c.scale, dir.path), renderer(stage, c, dir.path) {
        stage.setBackgroundColor(kBlue);
    }
    Rgba at(int x, int y) {
        renderer.renderIfDirty();
        return pixel(renderer.surface(), x, y);
    }
};

}  // namespace

TEST(Renderer, RectangleColourAtAPoint) {
    Scene s;
    auto r = s.display.newRect(&s.stage, 200, 300, 100, 50);
    r->setFillColor(kRed);
    EXPECT_TRUE(near(s.at(200, 300), {255, 0, 0, 255}));
    EXPECT_TRUE(near(s.at(155, 280), {255, 0, 0, 255}));
    EXPECT_TRUE(near(s.at(145, 300), {0, 0, 255, 255}));  // just left of it: the background
    EXPECT_TRUE(near(s.at(200, 330), {0, 0, 255, 255}));
}

TEST(Renderer, AlphaVisibilityStrokeAndShapes) {
    Scene s;
    s.stage.setBackgroundColor(kBlack);
    auto half = s.display.newRect(&s.stage, 100, 100, 50, 50);
    half->setFillColor(kRed);
    half->setAlpha(0.5);
    auto hidden = s.display.newRect(&s.stage, 300, 100, 50, 50);
    hidden->setIsVisible(false);
    auto stroked = s.display.newRect(&s.stage, 500, 100, 100, 100);
    stroked->setFillColor(kGreen);
    stroked->setStrokeWidth(10);
    stroked->setStrokeColor(kWhite);
    auto rounded = s.display.newRoundedRect(&s.stage, 100, 400, 100, 100, 30);
    rounded->setFillColor(kWhite);
    auto circle = s.display.newCircle(&s.stage, 400, 400, 50);
    circle->setFillColor(kRed);
    auto line = s.display.newLine(&s.stage, 600, 400.5, 700, 400.5);  // 1 wide, on pixel row 400
    line->setStrokeColor(kGreen);
    EXPECT_TRUE(near(s.at(100, 100), {128, 0, 0, 255}, 2));
    EXPECT_TRUE(near(s.at(300, 100), {0, 0, 0, 255}));
    EXPECT_TRUE(near(s.at(500, 100), {0, 255, 0, 255}));
    EXPECT_TRUE(near(s.at(451, 100), {255, 255, 255, 255}));  // on the stroke, straddling the edge
    EXPECT_TRUE(near(s.at(446, 100), {255, 255, 255, 255}));
    EXPECT_TRUE(near(s.at(100, 400), {255, 255, 255, 255}));
    EXPECT_TRUE(near(s.at(52, 352), {0, 0, 0, 255}));  // the rounded corner is cut away
    EXPECT_TRUE(near(s.at(400, 400), {255, 0, 0, 255}));
    EXPECT_TRUE(near(s.at(356, 356), {0, 0, 0, 255}));  // inside the circle's box, outside the circle
    EXPECT_TRUE(near(s.at(650, 400), {0, 255, 0, 255}));
    EXPECT_TRUE(near(s.at(650, 402), {0, 0, 0, 255}));
}

TEST(Renderer, GradientTopAndBottom) {
    Scene s;
    auto r = s.display.newRect(&s.stage, 400, 600, 200, 400);
    r->setFillColor(Paint::verticalGradient(kRed, kGreen));
    EXPECT_TRUE(near(s.at(400, 401), {255, 0, 0, 255}, 4));
    EXPECT_TRUE(near(s.at(400, 798), {0, 255, 0, 255}, 4));
    const Rgba mid = s.at(400, 600);
    EXPECT_NEAR(mid.r, 128, 4);
    EXPECT_NEAR(mid.g, 128, 4);
}

TEST(Renderer, ContainerClipsItsChildren) {
    Scene s;
    auto c = s.display.newContainer(&s.stage, 100, 100);
    c->setPosition(400, 400);
    auto big = s.display.newRect(c.get(), 0, 0, 600, 600);
    big->setFillColor(kRed);
    EXPECT_TRUE(near(s.at(400, 400), {255, 0, 0, 255}));
    EXPECT_TRUE(near(s.at(445, 445), {255, 0, 0, 255}));
    EXPECT_TRUE(near(s.at(460, 400), {0, 0, 255, 255}));
}

TEST(Renderer, TurnedAndScaledGroups) {
    Scene s;
    auto g = s.display.newGroup(&s.stage);
    g->setPosition(400, 600);
    g->setRotation(90);
    g->setScale(2);
    auto r = s.display.newRect(g.get(), 50, 0, 20, 10);  // local x 40..60 → content y 680..720
    r->setFillColor(kRed);
    EXPECT_TRUE(near(s.at(400, 700), {255, 0, 0, 255}));
    EXPECT_TRUE(near(s.at(400, 675), {0, 0, 255, 255}));
    EXPECT_TRUE(near(s.at(412, 700), {0, 0, 255, 255}));  // the 10-high side became 20 wide: 390..410
}

TEST(Renderer, LetterboxStripsAroundAFixedContentArea) {
    struct Case {
        int pw, ph;
    };
    for (const Case c : {Case{1080, 1920}, Case{1200, 800}}) {
        // An 800 × 1200 content area on this screen: scaled to fit, strips on two sides.
        DisplayConfig cfg;
        cfg.pixelWidth = c.pw;
        cfg.pixelHeight = c.ph;
        cfg.scale = std::min(c.pw / 800.0, c.ph / 1200.0);
        cfg.offsetX = (c.pw - 800 * cfg.scale) / 2;
        cfg.offsetY = (c.ph - 1200 * cfg.scale) / 2;
        Scene s(cfg);
        s.stage.setContentSize(800, 1200);
        s.stage.setLetterboxColor({0.2, 0.2, 0.2, 1});
        auto r = s.display.newRect(&s.stage, 400, 600, 100, 100);
        r->setFillColor(kRed);
        const int cx = c.pw / 2, cy = c.ph / 2;
        EXPECT_TRUE(near(s.at(cx, cy), {255, 0, 0, 255})) << c.pw;
        if (cfg.offsetY > 0) {
            EXPECT_TRUE(near(s.at(cx, 5), {51, 51, 51, 255})) << c.pw;
            EXPECT_TRUE(near(s.at(cx, c.ph - 5), {51, 51, 51, 255})) << c.pw;
            EXPECT_TRUE(near(s.at(cx, static_cast<int>(cfg.offsetY) + 3), {0, 0, 255, 255})) << c.pw;
        } else {
            EXPECT_TRUE(near(s.at(5, cy), {51, 51, 51, 255})) << c.pw;
            EXPECT_TRUE(near(s.at(c.pw - 5, cy), {51, 51, 51, 255})) << c.pw;
            EXPECT_TRUE(near(s.at(static_cast<int>(cfg.offsetX) + 3, cy), {0, 0, 255, 255})) << c.pw;
        }
    }
}

TEST(Renderer, ContentAreaFromThePixelSizeFillsTheScreen) {
    for (const auto& [pw, ph] : {std::pair{1080, 1920}, std::pair{1200, 800}}) {
        Scene s(DisplayConfig::forPixelSize(pw, ph));
        // A rectangle in the content area's bottom right corner lands in the screen's corner.
        auto r = s.display.newRect(&s.stage, s.config.contentWidth - 10, s.config.contentHeight - 10, 20, 20);
        r->setFillColor(kRed);
        EXPECT_TRUE(near(s.at(pw - 3, ph - 3), {255, 0, 0, 255})) << pw;
        EXPECT_TRUE(near(s.at(2, 2), {0, 0, 255, 255})) << pw;
    }
}

TEST(Renderer, ImageTintMultipliesItsPixels) {
    Scene s;
    writeTestPng(s.dir.path / "Assets/tile.png", 40, 40, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, 0, 20, 40);  // white left half, transparent right half
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_rectangle(cr, 0, 30, 20, 10);  // a grey strip at the bottom of the left half
        cairo_fill(cr);
    });
    auto im = s.display.newImageRect(&s.stage, "Assets/tile.png", 80, 80);
    im->setPosition(400, 400);  // 360..440
    im->setFillColor({1, 0.5, 0, 1});
    EXPECT_TRUE(near(s.at(370, 380), {255, 128, 0, 255}));
    EXPECT_TRUE(near(s.at(370, 435), {128, 64, 0, 255}));
    EXPECT_TRUE(near(s.at(420, 380), {0, 0, 255, 255}));  // transparent stays transparent
    im->setFillColor(kWhite);
    EXPECT_TRUE(near(s.at(370, 380), {255, 255, 255, 255}));
}

// The images prepared for a subtree are the ones its frames then draw: at its size now,
// turned where it is turned by a quarter, and at a zoom to come; the frames resample nothing.
TEST(Renderer, PreparedImagesAreTheOnesTheFramesDraw) {
    Scene s;
    writeTestPng(s.dir.path / "Assets/square.png", 208, 208, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_paint(cr);
    });
    auto board = s.display.newGroup(&s.stage);
    board->setPosition(400, 600);
    auto upright = s.display.newImageRect(board.get(), "Assets/square.png", 53, 53);
    auto turned = s.display.newImageRect(board.get(), "Assets/square.png", 53, 53);
    turned->setPosition(100, 0);
    turned->setRotation(90);
    EXPECT_EQ(s.renderer.prepareImages(*board), 2);
    EXPECT_EQ(s.renderer.prepareImages(*board, 1.875), 2);
    const std::size_t prepared = s.renderer.scaledImageBytes();
    EXPECT_GT(prepared, 0u);
    for (const double scale : {1.0, 1.875, 1.0}) {
        board->setScale(scale);
        s.renderer.render();
        EXPECT_EQ(s.renderer.scaledImageBytes(), prepared) << scale;
    }
    // A size not prepared is resampled in the frame, as before.
    board->setScale(1.5);
    s.renderer.render();
    EXPECT_GT(s.renderer.scaledImageBytes(), prepared);
}

TEST(Renderer, ImageVariantIsDrawnAtTheObjectsSize) {
    Scene s(DisplayConfig::forPixelSize(1600, 2400));  // scale 2: the "@2x" file
    writeTestPng(s.dir.path / "Assets/b.png", 10, 10, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
    });
    writeTestPng(s.dir.path / "Assets/b@2x.png", 20, 20, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_paint(cr);
    });
    auto im = s.display.newImageRect(&s.stage, "Assets/b.png", 10, 10);
    im->setPosition(100, 100);
    EXPECT_TRUE(near(s.at(200, 200), {0, 255, 0, 255}));
    EXPECT_TRUE(near(s.at(192, 208), {0, 255, 0, 255}));
    EXPECT_TRUE(near(s.at(187, 200), {0, 0, 255, 255}));
}

// Turned by quarters (the board's edge labels), an image is drawn from a turned copy: in
// the right place and the right way round.
TEST(Renderer, ImageTurnedByQuartersKeepsItsPlaceAndOrientation) {
    Scene s;
    writeTestPng(s.dir.path / "Assets/halves.png", 40, 20, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, 20, 20);  // red left half
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_rectangle(cr, 20, 0, 20, 20);  // green right half
        cairo_fill(cr);
    });
    auto im = s.display.newImageRect(&s.stage, "Assets/halves.png", 80, 40);
    im->setPosition(400, 400);
    struct Case {
        double rotation;
        int redX, redY, greenX, greenY;
    };
    // 80 x 40 around (400, 400): turned a quarter it covers 380..420 across, 360..440 down.
    for (const Case c : {Case{90, 400, 370, 400, 430}, Case{180, 430, 400, 370, 400}, Case{270, 400, 430, 400, 370},
                         Case{-90, 400, 430, 400, 370}}) {
        im->setRotation(c.rotation);
        EXPECT_TRUE(near(s.at(c.redX, c.redY), {255, 0, 0, 255})) << c.rotation;
        EXPECT_TRUE(near(s.at(c.greenX, c.greenY), {0, 255, 0, 255})) << c.rotation;
    }
    im->setRotation(90);
    EXPECT_TRUE(near(s.at(381, 362), {255, 0, 0, 255}));
    EXPECT_TRUE(near(s.at(418, 438), {0, 255, 0, 255}));
    EXPECT_TRUE(near(s.at(378, 400), {0, 0, 255, 255}));
    EXPECT_TRUE(near(s.at(422, 400), {0, 0, 255, 255}));
    EXPECT_TRUE(near(s.at(400, 358), {0, 0, 255, 255}));
    EXPECT_TRUE(near(s.at(400, 442), {0, 0, 255, 255}));
}

TEST(Renderer, MaskShowsWhereItIsWhiteAndFollowsMaskX) {
    Scene s;
    writeTestPng(s.dir.path / "Assets/mask.png", 100, 100, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, 0, 50, 100);  // white left half
        cairo_fill(cr);
    });
    auto g = s.display.newGroup(&s.stage);
    g->setPosition(400, 400);
    auto r = s.display.newRect(g.get(), 0, 0, 300, 300);
    r->setFillColor(kRed);
    g->setMask("Assets/mask.png");  // centred on the group's origin: x 350..450, white 350..400
    EXPECT_TRUE(near(s.at(375, 400), {255, 0, 0, 255}));
    EXPECT_TRUE(near(s.at(425, 400), {0, 0, 255, 255}));  // black part hides
    EXPECT_TRUE(near(s.at(300, 400), {0, 0, 255, 255}));  // outside the mask image hides
    g->setMaskX(50);  // white part now 400..450
    EXPECT_TRUE(near(s.at(375, 400), {0, 0, 255, 255}));
    EXPECT_TRUE(near(s.at(425, 400), {255, 0, 0, 255}));
}

TEST(Renderer, TextIsDrawnInsideItsBoxInItsColour) {
    Scene s;
    s.stage.setBackgroundColor(kWhite);
    auto t = s.display.newText({&s.stage, "WWWW", 400, 600, 0, 0, "Bitstream Vera Sans", 80, TextAlign::Center});
    t->setFillColor(kBlack);
    s.renderer.renderIfDirty();
    const Bounds b = t->contentBounds();
    int dark = 0, darkOutside = 0;
    for (int y = 0; y < 1200; y += 2)
        for (int x = 0; x < 800; x += 2) {
            if (pixel(s.renderer.surface(), x, y).r > 100) continue;
            const bool inside = x >= b.xMin - 2 && x <= b.xMax + 2 && y >= b.yMin - 2 && y <= b.yMax + 2;
            (inside ? dark : darkOutside)++;
        }
    EXPECT_GT(dark, 200);
    EXPECT_EQ(darkOutside, 0);
}

TEST(Renderer, DrawsNothingWhenNothingChanged) {
    Scene s;
    auto r = s.display.newRect(&s.stage, 100, 100, 10, 10);
    EXPECT_TRUE(s.renderer.renderIfDirty());
    EXPECT_FALSE(s.renderer.renderIfDirty());
    r->setX(100);  // the same value: no change
    EXPECT_FALSE(s.renderer.renderIfDirty());
    r->setX(101);
    EXPECT_TRUE(s.renderer.renderIfDirty());
    s.stage.setBackgroundColor(kRed);
    EXPECT_TRUE(s.renderer.renderIfDirty());
    auto detached = std::make_shared<RectObject>(5, 5);
    detached->setX(3);  // not on the stage
    EXPECT_FALSE(s.renderer.renderIfDirty());
    EXPECT_EQ(s.renderer.framesDrawn(), 3u);
}

namespace {

// A turned board of squares and a few tiles beside it.
struct BoardScene : Scene {
    std::shared_ptr<GroupObject> board;
    std::vector<std::shared_ptr<RectObject>> tiles;
    explicit BoardScene(bool cached) {
        board = display.newGroup(&stage);
        board->setPosition(400, 500);
        board->setRotation(45);
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 10; ++col) {
                auto sq = display.newRect(board.get(), (col - 4.5) * 30, (row - 4.5) * 30, 28, 28);
                sq->setFillColor((row + col) % 2 ? kWhite : kGreen);
                sq->setStrokeWidth(1);
                sq->setStrokeColor(kBlack);
            }
        board->setCached(cached);
        for (int i = 0; i < 5; ++i) {
            tiles.push_back(display.newRect(&stage, 100 + 120 * i, 1100, 60, 60));
            tiles.back()->setFillColor(kRed);
        }
    }
};

bool sameImage(cairo_surface_t* a, cairo_surface_t* b, int tol) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!near(pixel(a, x, y), pixel(b, x, y), tol)) return false;
    return true;
}

}  // namespace

TEST(Renderer, CachedBoardIsNotRedrawnWhenATileMoves) {
    BoardScene s(true);
    s.renderer.renderIfDirty();
    EXPECT_EQ(s.renderer.lastFrame().layersBuilt, 1);
    s.tiles[0]->translate(0, -300);
    s.renderer.renderIfDirty();
    EXPECT_EQ(s.renderer.lastFrame().layersBuilt, 0);
    EXPECT_EQ(s.renderer.lastFrame().layersComposited, 1);
    EXPECT_LE(s.renderer.lastFrame().leavesDrawn, 5);  // the tiles, not the 100 squares

    s.board->translate(10, 20);  // moving the board keeps its layer
    s.renderer.renderIfDirty();
    EXPECT_EQ(s.renderer.lastFrame().layersBuilt, 0);

    s.board->child(7)->setAlpha(0.5);  // a change inside redraws it
    s.renderer.renderIfDirty();
    EXPECT_EQ(s.renderer.lastFrame().layersBuilt, 1);
}

TEST(Renderer, BigUnchangedGroupsGetALayerByThemselves) {
    BoardScene s(false);
    s.renderer.renderIfDirty();
    EXPECT_GE(s.renderer.lastFrame().leavesDrawn, 100);
    s.tiles[0]->translate(0, -10);
    s.renderer.renderIfDirty();  // the board was unchanged: it is laid into a layer now
    s.tiles[0]->translate(0, -10);
    s.renderer.renderIfDirty();
    EXPECT_EQ(s.renderer.lastFrame().layersBuilt, 0);
    EXPECT_LE(s.renderer.lastFrame().leavesDrawn, 5);
}

TEST(Renderer, LayersLookLikeDirectDrawing) {
    BoardScene cached(true), direct(false);
    cached.renderer.renderIfDirty();
    for (auto* s : {&cached, &direct}) {
        s->tiles[2]->translate(0, -200);
        s->board->translate(13, -7);
    }
    cached.renderer.renderIfDirty();
    direct.renderer.renderIfDirty();  // its first frame: drawn directly
    EXPECT_EQ(cached.renderer.lastFrame().layersComposited, 1);
    EXPECT_EQ(direct.renderer.lastFrame().layersComposited, 0);
    EXPECT_TRUE(sameImage(cached.renderer.surface(), direct.renderer.surface(), 3));
}

TEST(Renderer, WritePngOfOneObject) {
    Scene s(DisplayConfig::forPixelSize(1600, 2400));  // two pixels per content unit
    auto g = s.display.newGroup(&s.stage);
    g->setPosition(300, 300);
    auto a = s.display.newRect(g.get(), 0, 0, 100, 50);
    a->setFillColor(kRed);
    auto b = s.display.newRect(g.get(), 100, 0, 100, 50);
    b->setFillColor(kGreen);
    g->setIsVisible(false);  // hidden on the stage, still written
    const auto file = s.dir.path / "snap.png";
    ASSERT_TRUE(s.renderer.writePng(*g, file));
    cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(img), 400);
    EXPECT_EQ(cairo_image_surface_get_height(img), 100);
    EXPECT_TRUE(near(pixel(img, 50, 50), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(img, 350, 50), {0, 255, 0, 255}));
    cairo_surface_destroy(img);

    ASSERT_TRUE(s.renderer.writePng(*g, file, PixelSize{100, 50}));
    img = cairo_image_surface_create_from_png(file.c_str());
    EXPECT_EQ(cairo_image_surface_get_width(img), 100);
    EXPECT_TRUE(near(pixel(img, 10, 25), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(img, 90, 25), {0, 255, 0, 255}));
    cairo_surface_destroy(img);
}

TEST(Renderer, WriteStagePng) {
    Scene s;
    s.display.newRect(&s.stage, 400, 600, 100, 100)->setFillColor(kRed);
    const auto file = s.dir.path / "stage.png";
    ASSERT_TRUE(s.renderer.writeStagePng(file));
    cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
    EXPECT_EQ(cairo_image_surface_get_width(img), 800);
    EXPECT_TRUE(near(pixel(img, 400, 600), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(img, 10, 10), {0, 0, 255, 255}));
    cairo_surface_destroy(img);
    EXPECT_FALSE(s.renderer.writeStagePng(s.dir.path / "no/such/dir/x.png"));
}

TEST(Renderer, TranslucentGroupFadesAsOnePicture) {
    Scene s;
    auto g = s.display.newGroup(&s.stage);
    g->setAlpha(0.5);
    s.display.newRect(g.get(), 400, 400, 100, 100)->setFillColor(kRed);
    s.display.newRect(g.get(), 400, 400, 100, 100)->setFillColor(kGreen);
    s.display.newRect(g.get(), 420, 420, 100, 100)->setFillColor(kGreen);
    auto other = s.display.newRect(&s.stage, 50, 50, 10, 10);
    // Only the top rectangle shows through: half green over the blue background.
    EXPECT_TRUE(near(s.at(400, 400), {0, 128, 128, 255}, 2));
    other->translate(1, 0);
    EXPECT_TRUE(near(s.at(400, 400), {0, 128, 128, 255}, 2));  // drawn from its layer now
    other->translate(1, 0);
    EXPECT_TRUE(near(s.at(400, 400), {0, 128, 128, 255}, 2));
    EXPECT_GE(s.renderer.lastFrame().layersComposited, 1);
}

// Groups nested one in another hold the board's pixels once, not once per level.
TEST(Renderer, NestedGroupsKeepOneLayerOfTheSamePixels) {
    BoardScene s(false);
    auto outer = s.display.newGroup(&s.stage);
    auto middle = s.display.newGroup(outer.get());
    middle->insert(s.board);
    for (int i = 0; i < 4; ++i) {
        s.tiles[0]->translate(0, -5);
        s.renderer.renderIfDirty();
    }
    const auto b = s.board->contentBounds();
    const double oneLayer = b.width() * b.height() * 4;  // a second copy would double it
    EXPECT_GT(s.renderer.layerBytes(), 0u);
    EXPECT_LT(static_cast<double>(s.renderer.layerBytes()), 1.5 * oneLayer);
    EXPECT_LE(s.renderer.lastFrame().leavesDrawn, 5);
}

// While a group's scale animates, the layer drawn before is stretched rather than drawn
// afresh; once the animation ends the next frame draws it sharp, as a fresh drawing would.
TEST(Renderer, AnAnimatingGroupIsStretchedThenDrawnSharpAtTheEnd) {
    BoardScene s(true), fresh(true);
    s.renderer.renderIfDirty();
    s.board->setTransformAnimating(true);
    for (int i = 1; i <= 5; ++i) {
        s.board->setScale(1 + 0.1 * i);
        s.renderer.renderIfDirty();
        EXPECT_EQ(s.renderer.lastFrame().layersBuilt, 0) << i;
        EXPECT_EQ(s.renderer.lastFrame().layersStretched, 1) << i;
        EXPECT_LE(s.renderer.lastFrame().leavesDrawn, 5) << i;
    }
    s.board->setTransformAnimating(false);
    s.renderer.renderIfDirty();
    EXPECT_EQ(s.renderer.lastFrame().layersStretched, 0);
    EXPECT_EQ(s.renderer.lastFrame().layersBuilt, 1);
    fresh.board->setScale(1.5);
    fresh.renderer.renderIfDirty();
    EXPECT_TRUE(sameImage(s.renderer.surface(), fresh.renderer.surface(), 3));
}

namespace {

// A board bigger than the screen, as the zoomed game board: a cached turned base of squares
// with a clipped, turned frame and a faint mark, and loose round tiles above it.
struct ZoomScene : Scene {
    std::shared_ptr<GroupObject> board;
    std::shared_ptr<RectObject> tile;
    ZoomScene() {
        board = display.newGroup(&stage);
        board->setPosition(400, 600);
        auto base = display.newGroup(board.get());
        base->setRotation(45);
        base->setCached(true);
        for (int row = 0; row < 24; ++row)
            for (int col = 0; col < 24; ++col) {
                auto sq = display.newRect(base.get(), (col - 11.5) * 40, (row - 11.5) * 40, 38, 38);
                sq->setFillColor((row + col) % 2 ? kWhite : kGreen);
                sq->setStrokeWidth(1.5);
                sq->setStrokeColor(kBlack);
            }
        auto frame = display.newContainer(base.get(), 900, 900);
        display.newCircle(frame.get(), 430, 430, 60)->setFillColor(kRed);
        auto mark = display.newGroup(base.get());
        mark->setAlpha(0.4);
        display.newCircle(mark.get(), 0, 0, 200)->setFillColor(kBlack);
        display.newCircle(mark.get(), 100, 0, 150)->setFillColor(kRed);
        auto tiles = display.newGroup(board.get());
        for (int i = 0; i < 40; ++i) {
            auto t = display.newRoundedRect(tiles.get(), (i % 8 - 3.5) * 70, (i / 8 - 2) * 70, 50, 50, 8);
            t->setFillColor(Paint::verticalGradient(kRed, kGreen));
            if (i == 0) tile = t;
        }
    }
    // The double tap's zoom: the board grows while its transform animates, then stops.
    void zoom() {
        renderer.renderIfDirty();
        board->translate(1, 0);
        renderer.renderIfDirty();
        board->setTransformAnimating(true);
        for (int i = 1; i <= 5; ++i) {
            board->setScale(1 + 0.1 * i);
            renderer.renderIfDirty();
        }
        board->setTransformAnimating(false);
    }
};

}  // namespace

// After a zoom the big sharp layer is drawn a band at a time while the layer of before is
// stretched in its place; the picture it ends with is the one drawn in one frame.
TEST(Renderer, AZoomedBoardIsDrawnSharpInPiecesAsInOneFrame) {
    ZoomScene pieces, once;
    once.renderer.setSharpenInPieces(false);
    pieces.zoom();
    once.zoom();
    once.renderer.renderIfDirty();
    EXPECT_FALSE(once.renderer.isSharpening());
    EXPECT_GE(once.renderer.lastFrame().layersBuilt, 1);

    int stretched = 0;
    for (int i = 0; i < 500 && (i == 0 || pieces.renderer.isSharpening()); ++i) {
        ASSERT_TRUE(pieces.renderer.renderIfDirty()) << i;  // a frame is due while pieces are left
        if (pieces.renderer.isSharpening()) {
            ++stretched;
            EXPECT_EQ(pieces.renderer.lastFrame().layersStretched, 1) << i;
        }
        // The frame that ends the animation and begins the pieces draws no band of them; the
        // next draws at least one however long the frame has taken.
        if (i == 0) EXPECT_EQ(pieces.renderer.lastFrame().leavesDrawn, 0);
        if (i == 1) EXPECT_GT(pieces.renderer.lastFrame().leavesDrawn, 0);
    }
    EXPECT_FALSE(pieces.renderer.isSharpening());
    EXPECT_GE(stretched, 1);
    EXPECT_FALSE(pieces.renderer.renderIfDirty());  // nothing left to draw
    EXPECT_TRUE(sameImage(pieces.renderer.surface(), once.renderer.surface(), 0));

    // The board moved by the finger afterwards keeps looking the same as well.
    for (auto* s : {&pieces, &once}) {
        s->board->translate(-37, 22);
        s->renderer.renderIfDirty();
    }
    EXPECT_EQ(pieces.renderer.lastFrame().layersBuilt, 0);
    EXPECT_TRUE(sameImage(pieces.renderer.surface(), once.renderer.surface(), 0));
    // The cached base was drawn sharp with it: a tile changed redraws the tiles only.
    for (auto* s : {&pieces, &once}) {
        s->tile->setFillColor(kBlue);
        s->renderer.renderIfDirty();
    }
    EXPECT_LE(pieces.renderer.lastFrame().leavesDrawn, 40);
    EXPECT_TRUE(sameImage(pieces.renderer.surface(), once.renderer.surface(), 0));
}

// A change on the board while its pieces are drawn draws it sharp at once, as it is now.
TEST(Renderer, AChangeWhileTheSharpBoardIsDrawnInPiecesDrawsItAtOnce) {
    ZoomScene pieces, once;
    once.renderer.setSharpenInPieces(false);
    pieces.zoom();
    once.zoom();
    pieces.renderer.renderIfDirty();
    ASSERT_TRUE(pieces.renderer.isSharpening());
    for (auto* s : {&pieces, &once}) {
        s->tile->setFillColor(kBlue);
        s->renderer.renderIfDirty();
    }
    EXPECT_FALSE(pieces.renderer.isSharpening());
    EXPECT_TRUE(sameImage(pieces.renderer.surface(), once.renderer.surface(), 0));
    // A new animation meanwhile drops the pieces too.
    pieces.zoom();
    pieces.renderer.renderIfDirty();
    ASSERT_TRUE(pieces.renderer.isSharpening());
    pieces.board->setTransformAnimating(true);
    pieces.board->setScale(1.2);
    pieces.renderer.renderIfDirty();
    EXPECT_FALSE(pieces.renderer.isSharpening());
    EXPECT_EQ(pieces.renderer.lastFrame().layersStretched, 1);
}

// A picture of the stage taken while the board is drawn in pieces shows it sharp.
TEST(Renderer, AStagePictureWhileTheBoardIsDrawnInPiecesShowsItSharp) {
    ZoomScene pieces, once;
    once.renderer.setSharpenInPieces(false);
    pieces.zoom();
    once.zoom();
    pieces.renderer.renderIfDirty();
    ASSERT_TRUE(pieces.renderer.isSharpening());
    ASSERT_TRUE(pieces.renderer.writeStagePng(pieces.dir.path / "stage.png"));
    EXPECT_FALSE(pieces.renderer.isSharpening());
    once.renderer.renderIfDirty();
    EXPECT_TRUE(sameImage(pieces.renderer.surface(), once.renderer.surface(), 0));
}

// Frames of a tree shaped like the game screen at 800 × 1200: a 15 × 15 diamond board of
// 421 squares turned 45°, 200 letter tiles with their texts, bars and labels.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Renderer.h"

using namespace platform;

namespace {

// Channels are fractions of 1, so 8-bit values are divided by 255.0; the decimal point matters,
// since 60 / 255 in integers would be 0.
const Color kBoard{60 / 255.0, 100 / 255.0, 175 / 255.0, 1}, kLine{130 / 255.0, 200 / 255.0, 1, 1},
    kBar{33 / 255.0, 68 / 255.0, 120 / 255.0, 1}, kWhite{1, 1, 1, 1};
// Indexed by n % 4 for tiles and by 0 to 3 for score tiles, so four entries must remain. The order
// matters too: newTile switches to black text for index 3, the light yellow.
const Color kPlayers[] = {{0, 30 / 255.0, 180 / 255.0, 1}, {0, 148 / 255.0, 0, 1}, {185 / 255.0, 0, 0, 1},
                          {253 / 255.0, 178 / 255.0, 0, 1}};

// Writes the two tile images into a directory under the system's temporary path and returns it as
// the asset root. An existing directory is accepted and the images are overwritten, so repeated
// runs work.
std::filesystem::path makeAssets() {
    auto dir = std::filesystem::temp_directory_path() / "wd_bench_frame";
    std::filesystem::create_directories(dir / "Assets");
    auto png = [&](const char* name, auto paint) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 128, 128);
        cairo_t* cr = cairo_create(s);
        paint(cr);
        cairo_destroy(cr);
        // The surface holds the finished pixels independently of the drawing context, so it can be
        // written after the context is gone, but must be destroyed only after the write.
        cairo_surface_write_to_png(s, (dir / "Assets" / name).c_str());
        cairo_surface_destroy(s);
    };
    png("letterTileWhite.png", [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 4, 4, 120, 120);
        cairo_fill(cr);
    });
    png("tile3DEffect.png", [](cairo_t* cr) {
        // Shading from translucent white at the top to translucent black at the bottom, laid over
        // the tinted face. The context keeps its own reference to the pattern, which is released
        // here once the fill is done.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 128);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.4);
        cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.3);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, 4, 4, 120, 120);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    return dir;
}

// Members are built in declaration order and destroyed in reverse: the stage needs config and
// clock, the display reference needs displayOwner, and the renderer goes first at destruction,
// while the stage and display it was built with still exist. Keep the order when adding fields.
struct GameScreen {
    ManualClock clock;
    DisplayConfig config;
    Stage stage;
    std::shared_ptr<Display> displayOwner;
    Display& display;
    Renderer renderer;
    std::shared_ptr<GroupObject> board;
    std::vector<std::shared_ptr<GroupObject>> tiles;
    std::vector<std::shared_ptr<RectObject>> squares;

    // Without a shared display the screen makes its own at the scale of its pixel size. A caller
    // passing one must have built it with the same scale. The layout below uses fixed 800 × 1200
    // coordinates whatever pw and ph are.
    explicit GameScreen(const std::filesystem::path& dir, int pw = 800, int ph = 1200,
                        std::shared_ptr<Display> shared = nullptr)
        : config(DisplayConfig::forPixelSize(pw, ph)),
          stage(config, clock),
          displayOwner(shared ? std::move(shared) : std::make_shared<Display>(config.scale, dir)),
          display(*displayOwner),
          renderer(stage, config, dir) {
        stage.setBackgroundColor({13 / 255.0, 23 / 255.0, 35 / 255.0, 1});
        // Seven rack tiles fill the width: 800 / 7 is about 114.3. The view is then about 805.4
        // high, from 166 under the top bar down to 971.4, two tile heights above the bottom.
        const double tileSize = 800 / 7.0;
        // The board in its scroll view between the bars.
        auto view = display.newContainer(&stage, 800, 1200 - 2 * tileSize - 166);
        view->setPosition(400, 166 + view->height() / 2);
        board = display.newGroup(view.get());
        board->setRotation(45);
        board->setScale(0.75);
        const double sq = 36;
        auto squaresGroup = display.newGroup(board.get());
        for (int i = -14; i <= 14; ++i)
            for (int j = -14; j <= 14; ++j) {
                // Keeps the cells with |i| + |j| up to 14, which gives 2 · 14 · 15 + 1 = 421
                // squares. This diamond becomes an upright square through the group's 45° turn.
                if (std::abs(i) + std::abs(j) > 14) continue;
                auto r = display.newRect(squaresGroup.get(), i * sq, j * sq, sq, sq);
                r->setFillColor(kBoard);
                r->setStrokeWidth(2);
                r->setStrokeColor(kLine);
                squares.push_back(r);
            }
        auto boardTiles = display.newGroup(board.get());
        for (int n = 0; n < 200; ++n) {
            // Tiles 0 to 192 go on the board and 193 to 199 on the rack, where they belong to the
            // stage and so take neither the board's turn nor its scale.
            const bool onRack = n >= 193;
            auto tile = newTile(onRack ? &stage : boardTiles.get(), onRack ? tileSize : sq, n);
            if (onRack) {
                tile->setPosition(tileSize / 2 + (n - 193) * tileSize, 1200 - tileSize * 1.5);
            } else {
                // Spreads tiles over 27 columns (-13 to 13) and rows from -3 to 4, no two in one
                // cell. For n = 100, i = 19 - 13 = 6 and j = 3 - 3 = 0, so x is 216 and y is 0.
                const int i = n % 27 - 13, j = n / 27 - 3;
                tile->setPosition(i * sq, j * sq);
                // Cancels the board's 45° so that the letters stand upright.
                tile->setRotation(-45);
            }
            // Rack tiles are added last, which BM_OneTileMoves relies on when it takes the last
            // entry as the dragged tile.
            tiles.push_back(tile);
        }
        // Bars, labels and score tiles.
        auto nav = display.newRect(&stage, 400, 83, 800, 166);
        nav->setFillColor(Paint::verticalGradient({0.16, 0.35, 0.62, 1}, {0.07, 0.17, 0.24, 1}));
        display.newText({&stage, "Wendrake", 400, 100, 0, 0, "Dyno-Regular", 50, TextAlign::Center});
        auto toolbar = display.newRect(&stage, 400, 1200 - tileSize / 2, 800, tileSize);
        toolbar->setFillColor(kBar);
        for (int b = 0; b < 5; ++b)
            display.newText({&stage, "BUTTON", 80 + b * 160.0, 1200 - tileSize / 2, 0, 0, "Dyno-Regular", 30,
                             TextAlign::Center});
        for (int p = 0; p < 4; ++p) {
            auto score = display.newRoundedRect(&stage, 100 + p * 200.0, 40, 80, 50, 10);
            score->setFillColor(kPlayers[p]);
            display.newText({&stage, "123", 100 + p * 200.0, 40, 0, 0, "KenyanCoffee-Regular", 32,
                             TextAlign::Center});
        }
        display.newText({&stage, "Tiles left: 42", 700, 1200 - tileSize * 2.3, 0, 0, "Dyno-Regular", 28,
                         TextAlign::Right});
    }

    // Builds a tile from four children in a fixed order: face, shading, letter, value. The
    // benchmarks address them by index (child 0 is the face, 0 and 1 are the images, 2 and 3 the
    // texts), so a new child must not shift these. Text sizes follow the tile: the letter is 78%
    // of it, about 28 on the board and 89 on the rack.
    std::shared_ptr<GroupObject> newTile(GroupObject* parent, double size, int n) {
        auto tile = display.newGroup(parent);
        tile->setAnchorChildren(true);
        tile->setAnchor(0.5, 0.49);
        auto face = display.newImageRect(tile.get(), "Assets/letterTileWhite.png", size, size);
        face->setFillColor(kPlayers[n % 4]);
        display.newImageRect(tile.get(), "Assets/tile3DEffect.png", size, size);
        const std::string letter(1, static_cast<char>('A' + n % 26));
        auto l = display.newText({tile.get(), letter, 0, 5 * size / 100, 0, 0, "Coolvetica-Regular", 78 * size / 100,
                                  TextAlign::Center});
        std::string value = "x";
        value += std::to_string(n % 12 + 1);
        auto v = display.newText({tile.get(), value, size / 2 - 7, -size / 2, 0, 0,
                                  "Coolvetica-Regular", 27 * size / 100, TextAlign::Right});
        v->setAnchor(1, 0);
        // The comma joins both calls into one statement, so both depend on the condition.
        if (n % 4 == 3) l->setFillColor({0, 0, 0, 1}), v->setFillColor({0, 0, 0, 1});
        return tile;
    }
};

// The images are written on the first call only; later calls return the same path, which lives
// until the program ends.
const std::filesystem::path& assets() {
    static const auto dir = makeAssets();
    return dir;
}

// The first frame of a new screen: texts rendered, images decoded, nothing cached yet
// (the fonts stay loaded, as they do in the running game).
void BM_FirstFrame(benchmark::State& state) {
    const int pw = static_cast<int>(state.range(0)), ph = static_cast<int>(state.range(1));
    auto display = std::make_shared<Display>(DisplayConfig::forPixelSize(pw, ph).scale, assets());
    // A throwaway screen is drawn once so that the shared display has already loaded what it
    // keeps, such as fonts, before timing starts. The screen dies at the end of this statement,
    // while the display survives through the shared pointer.
    GameScreen(assets(), pw, ph, display).renderer.render();
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<GameScreen>(assets(), pw, ph, display);
        state.ResumeTiming();
        screen->renderer.render();
        state.PauseTiming();
        // Destroyed while the timer is paused, so that neither building nor tearing down the tree
        // counts, only the render.
        screen.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrame)->Args({800, 1200})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// Every object changed: the board and every tile drawn from scratch (texts and images stay cached).
void BM_FullRedraw(benchmark::State& state) {
    GameScreen screen(assets(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    screen.renderer.render();
    int flip = 0;
    for (auto _ : state) {
        // Alternates between two nearly equal values, stroke 2.01 then 2 and alpha 0.99 then 1, so
        // each pass really changes every square and tile while the picture stays practically the
        // same. Setting a constant value could leave nothing to redraw.
        flip ^= 1;
        for (auto& sq : screen.squares) sq->setStrokeWidth(2 + flip * 0.01);
        for (auto& t : screen.tiles) t->child(0)->setAlpha(1 - flip * 0.01);
        screen.renderer.renderIfDirty();
    }
    state.counters["leaves"] = screen.renderer.lastFrame().leavesDrawn;
}
BENCHMARK(BM_FullRedraw)->Args({800, 1200})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// Nothing changed: no drawing at all.
void BM_IdleFrame(benchmark::State& state) {
    GameScreen screen(assets());
    // Draws the pending first frame, so that the loop measures only the check that finds nothing
    // to do.
    screen.renderer.render();
    for (auto _ : state) benchmark::DoNotOptimize(screen.renderer.renderIfDirty());
}
BENCHMARK(BM_IdleFrame);

// A whole frame redrawn with every layer still valid (what a change of one label costs).
void BM_CompositeFrame(benchmark::State& state) {
    GameScreen screen(assets());
    // Warm-up frames let the layers be built before timing. The loop then calls render rather than
    // renderIfDirty, because the tree does not change.
    for (int i = 0; i < 3; ++i) screen.renderer.render();
    for (auto _ : state) screen.renderer.render();
    state.counters["layers"] = screen.renderer.lastFrame().layersComposited;
}
BENCHMARK(BM_CompositeFrame)->Unit(benchmark::kMillisecond);

// One tile follows the finger over the board; the rest of the screen stays as it was.
void BM_OneTileMoves(benchmark::State& state) {
    GameScreen screen(assets(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto dragged = screen.tiles.back();
    screen.renderer.render();
    double y = 0;
    // A few small moves are drawn untimed, so that the loop starts with the tile already in
    // motion.
    for (int i = 0; i < 3; ++i) {
        dragged->setY(dragged->y() - 1);
        screen.renderer.renderIfDirty();
    }
    for (auto _ : state) {
        // y climbs by 7 up to 602, the first value above 600, then restarts at 0. The tile thus
        // glides from (400, 900) to about (600.7, 298) and jumps back.
        y = y > 600 ? 0 : y + 7;
        dragged->setPosition(400 + y / 3, 900 - y);
        screen.renderer.renderIfDirty();
    }
    state.counters["leaves"] = screen.renderer.lastFrame().leavesDrawn;
    state.counters["layers"] = screen.renderer.lastFrame().layersComposited;
    // Written after the loop, so it costs no measured time. Every run uses the same path, so the
    // file shows the last one.
    if (const char* out = std::getenv("WD_BENCH_PNG")) screen.renderer.writeStagePng(out);
}
BENCHMARK(BM_OneTileMoves)->Args({800, 1200})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

}  // namespace
namespace {

// Parts of a full redraw: 0 the board's squares, 1 the tiles, 2 the tiles' images, 3 the tiles' texts.
void BM_PartRedraw(benchmark::State& state) {
    GameScreen screen(assets());
    const int part = static_cast<int>(state.range(0));
    // Part 0 shows squares without tiles and the others tiles without squares; parts 2 and 3 then
    // hide half of each tile's children.
    for (auto& t : screen.tiles) t->setIsVisible(part != 0);
    for (auto& s : screen.squares) s->setIsVisible(part == 0);
    if (part >= 2)
        for (auto& t : screen.tiles)
            for (int i = 0; i < t->numChildren(); ++i) t->child(i)->setIsVisible(part == 2 ? i < 2 : i >= 2);
    screen.renderer.render();
    int flip = 0;
    for (auto _ : state) {
        flip ^= 1;
        // The same setters run for every part, on hidden objects too, so their cost is contained
        // in all four figures.
        for (auto& sq : screen.squares) sq->setStrokeWidth(2 + flip * 0.01);
        for (auto& t : screen.tiles) t->child(0)->setAlpha(1 - flip * 0.01);
        screen.renderer.renderIfDirty();
    }
    // The names are indexed by part and must match the registered range 0 to 3; a larger argument
    // would read past the array.
    state.SetLabel(std::array{"squares", "tiles", "tile images", "tile texts"}[part]);
}
BENCHMARK(BM_PartRedraw)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

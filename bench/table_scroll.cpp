// Scrolling a table view of 100 drawn rows at 800 × 1200, one frame per step: the finger
// drags the list and the renderer draws what changed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Renderer.h"
#include "platform/TableView.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

const Color kBar{33 / 255.0, 68 / 255.0, 120 / 255.0, 1}, kWhite{1, 1, 1, 1};

struct ListScreen {
    ManualClock clock;
    TimerService timers{clock};
    DisplayConfig config;
    Stage stage;
    Display display;
    Renderer renderer;
    std::shared_ptr<TableView> table;

    explicit ListScreen(int rows)
        : config(DisplayConfig::forPixelSize(800, 1200)),
          stage(config, clock),
          display(config.scale, std::filesystem::path{}),
          renderer(stage, config, std::filesystem::path{}) {
        stage.setBackgroundColor({13 / 255.0, 23 / 255.0, 35 / 255.0, 1});
        TableViewOptions o;
        o.width = 800;
        o.height = 1000;
        o.hideBackground = true;
        o.hideScrollBar = true;
        o.onRowRender = [this](const RowRenderEvent& e) { drawRow(e); };
        table = TableView::create({stage, timers, clock}, std::move(o), &stage);
        table->setAnchor(0, 0);
        table->setPosition(0, 166);
        for (int i = 0; i < rows; ++i) table->insertRow({180, false, RowColor{{0, 0, 0, 0}, {0, 0, 0, 0}}, i});
        // Every row drawn once, as a long scroll through the list would leave them.
        for (int i = 0; i < rows; i += 5) table->scrollToIndex(i, 0ms);
        table->scrollToY(0, 0ms);
        renderer.render();
    }

    // A row like the match list's: a rounded bar, four player icons with names and scores, a text.
    void drawRow(const RowRenderEvent& e) {
        auto bar = display.newRoundedRect(&e.row, 415, e.height / 2, 770, e.height - 10, 15);
        bar->setFillColor(kBar);
        for (int p = 0; p < 4; ++p) {
            const double x = 110 + p * 140;
            auto icon = display.newCircle(&e.row, x, e.height / 2 - 15, 50);
            icon->setFillColor(Color{0.2 + 0.2 * p, 0.3, 0.8 - 0.2 * p, 1});
            display.newText({&e.row, "player" + std::to_string(p), x, e.height / 2 + 50, 0, 0, "Sans", 25,
                             TextAlign::Center});
            auto score = display.newText({&e.row, std::to_string(100 + e.index * 3 + p), x, e.height / 2 - 15, 0, 0,
                                          "Sans", 35, TextAlign::Center});
            score->setFillColor(kWhite);
        }
        display.newText({&e.row, "2 days", 700, e.height / 2, 0, 0, "Sans", 35, TextAlign::Right});
    }
};

// One frame of a drag through the list: the finger moves 12 units, the list follows and is drawn.
void BM_TableDragFrame(benchmark::State& state) {
    ListScreen screen(100);
    double y = 1000;
    bool up = true;
    screen.stage.touch(TouchPhase::Began, 400, y);
    for (auto _ : state) {
        if (y < 300) up = false;
        if (y > 1100) up = true;
        y += up ? -12 : 12;
        screen.clock.advance(33ms);
        screen.stage.touch(TouchPhase::Moved, 400, y);
        screen.timers.update();
        screen.renderer.renderIfDirty();
    }
    screen.stage.touch(TouchPhase::Ended, 400, y);
    state.counters["leaves"] = screen.renderer.lastFrame().leavesDrawn;
    state.counters["layers"] = screen.renderer.lastFrame().layersComposited;
}
BENCHMARK(BM_TableDragFrame)->Unit(benchmark::kMillisecond);

// One frame of an animated scroll from top to bottom of the list and back.
void BM_TableScrollToFrame(benchmark::State& state) {
    ListScreen screen(100);
    bool down = true;
    for (auto _ : state) {
        if (!screen.table->isMoving()) {
            screen.table->scrollToY(down ? -20000 : 0, 3000ms);
            down = !down;
        }
        screen.clock.advance(33ms);
        screen.timers.update();
        screen.renderer.renderIfDirty();
    }
    state.counters["leaves"] = screen.renderer.lastFrame().leavesDrawn;
}
BENCHMARK(BM_TableScrollToFrame)->Unit(benchmark::kMillisecond);

}  // namespace

// Frames of the real board view at 800 × 1200: size 15, 200 laid tiles, drawn with the
// game's images. Scrolling frames in the normal and the zoomed view, a frame in which one
// tile slides on the board, one in which a dragged tile moves above it; then, frame by
// frame on the manual clock, the real double-tap zoom in and out, the first and second
// frame of a new board and the snapshot, each beside the floor frame (every layer valid,
// nothing changed) of the same run. They report the slowest frame (max_ms) and the bytes
// held by layers (MB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "bench/BenchApplication.h"
#include "core/Constants.h"
#include "game/PlayingBoardView.h"
#include "match/BoardConfig.h"

namespace {

using namespace std::chrono_literals;
using namespace wd;

struct BoardBench {
    std::filesystem::path documents = std::filesystem::temp_directory_path() / "wd_bench_board_view";
    std::unique_ptr<Application> app;
    std::shared_ptr<MatchState> match;
    std::unique_ptr<PlayingBoardView> board;
    std::vector<std::shared_ptr<LetterTile>> tiles;

    // settle: let the first centring (50 ms after construction) run before any frame is drawn.
    explicit BoardBench(bool settle = true, bool drawCornerLogo = false) {
        app = wdbench::makeBenchApplication(documents);
        // The screen the app opens on has had its own first frame, so that the board's first
        // frame is the board's alone; then it is hidden, as the scene manager hides a screen
        // that another has replaced (drawn under the board, it would make a layer of its own
        // in the middle of the first zoom).
        app->renderer().render();
        for (const auto& shown : app->stage().children()) shown->setIsVisible(false);
        match = std::make_shared<MatchState>(MatchState::create(app->clock()));
        match->boardSize = 15;
        Defaults& d = app->defaults();
        BoardViewServices services{app->display(), app->stage(),  app->timers(),    app->transitions(),
                                   app->clock(),   d,              app->colors(),    app->files(),
                                   &app->renderer(), "Linux",     {},               {}};
        auto parameters = BoardLayoutParameters::forBoard(15, 800, d.rackTileWidthAndHeight, d.scrollViewHeight, match);
        parameters.drawCornerLogo = drawCornerLogo;
        board = PlayingBoardView::initBoardInstanceWithParameters(services, std::move(parameters));
        app->display().newRect(&app->stage(), 400, 600, 800, 1200)->setFillColor(app->colors().appBackgroundColor);
        app->stage().insert(board->scrollView());

        // The 200 tiles of the match on every other square, from the centre outwards.
        std::vector<const BoardSquare*> squares;
        for (const BoardSquare& sq : board->model().squares())
            if ((sq.row + sq.col) % 2 == 0) squares.push_back(&sq);
        std::sort(squares.begin(), squares.end(), [](const BoardSquare* a, const BoardSquare* b) {
            return std::abs(a->row - 15) + std::abs(a->col - 15) < std::abs(b->row - 15) + std::abs(b->col - 15);
        });
        const auto specs = BoardConfig::allTiles(15);
        for (std::size_t i = 0; i < specs.size() && i < squares.size(); ++i) {
            const TileSpec& spec = specs[i];
            auto tile = LetterTile::create(app->display(), app->colors(), LetterTileStyle::fromDefaults(d),
                                           spec.playerColor, d.rackTileWidthAndHeight,
                                           std::string(LetterTile::typePlayingTile), spec.letter, spec.value,
                                           d.fonts.tiles, d.fonts.tileLetterFontSize, {d.tile3DEffectImagePath});
            tile->setAnchor(0.5, 0.49);
            auto& data = *tile->data();
            data.letterTileKey = spec.letterTileKey;
            data.alreadyPlayed = true;
            data.location = "board";
            data.row = squares[i]->row;
            data.col = squares[i]->col;
            board->connectLetterTileToBoard(tile);
            board->boardTileDisplayGroup().insert(tile);
            const platform::Point p = board->squarePosition({squares[i]->row, squares[i]->col});
            tile->setPosition(p.x, p.y);
            tile->setScale(board->parameters().letterTileScaleOnBoard);
            tiles.push_back(std::move(tile));
        }
        if (settle) app->advance(100ms);
    }
    ~BoardBench() {
        board.reset();
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(documents, ec);
    }

    void zoomIn() {
        auto& stage = app->stage();
        for (int i = 0; i < 2; ++i) {
            stage.touch(platform::TouchPhase::Began, 400, 600);
            app->advance(33ms);
            stage.touch(platform::TouchPhase::Ended, 400, 600);
            app->advance(100ms);
        }
        app->advance(500ms);
    }
    void jump(double x, double y) { board->scrollView()->scrollToPosition({x, y, 0ms, {}}); }
    void warm(int frames = 3) {
        for (int i = 0; i < frames; ++i) app->renderer().render();
    }
};

// Runs `change` then draws a frame, per iteration; reports the slowest frame.
template <class Change>
void frames(benchmark::State& state, BoardBench& b, Change change) {
    double slowest = 0;
    long i = 0;
    for (auto _ : state) {
        change(i++);
        const auto start = std::chrono::steady_clock::now();
        b.app->renderer().renderIfDirty();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        slowest = std::max(slowest, took.count());
    }
    state.counters["max_ms"] = slowest;
    const auto& f = b.app->renderer().lastFrame();
    state.counters["leaves"] = f.leavesDrawn;
    state.counters["layers"] = f.layersComposited;
    state.counters["built"] = f.layersBuilt;
    state.counters["MB"] = static_cast<double>(b.app->renderer().layerBytes()) / (1 << 20);
}

// The board scrolled by the finger, back and forth over 120 units around the centre.
void BM_BoardScrollFrameNormal(benchmark::State& state) {
    BoardBench b;
    const platform::Point c = b.board->scrollView()->getContentPosition();
    b.warm();
    frames(state, b, [&](long i) { b.jump(c.x + (i % 120) - 60, c.y + (i % 80) - 40); });
}
BENCHMARK(BM_BoardScrollFrameNormal)->Unit(benchmark::kMillisecond);

void BM_BoardScrollFrameZoomed(benchmark::State& state) {
    BoardBench b;
    b.zoomIn();
    const platform::Point c = b.board->scrollView()->getContentPosition();
    b.warm();
    frames(state, b, [&](long i) { b.jump(c.x + (i % 120) - 60, c.y + (i % 80) - 40); });
}
BENCHMARK(BM_BoardScrollFrameZoomed)->Unit(benchmark::kMillisecond);

// One laid tile moving on the board (as it slides onto its square).
void BM_BoardTileMovingOnTheBoard(benchmark::State& state) {
    BoardBench b;
    auto& tile = *b.tiles.front();
    const double x0 = tile.x(), y0 = tile.y();
    b.warm();
    frames(state, b, [&](long i) { tile.setPosition(x0 + (i % 50), y0 - (i % 30)); });
}
BENCHMARK(BM_BoardTileMovingOnTheBoard)->Unit(benchmark::kMillisecond);

void BM_BoardTileMovingOnTheZoomedBoard(benchmark::State& state) {
    BoardBench b;
    b.zoomIn();
    auto& tile = *b.tiles.front();
    const double x0 = tile.x(), y0 = tile.y();
    b.warm();
    frames(state, b, [&](long i) { tile.setPosition(x0 + (i % 50), y0 - (i % 30)); });
}
BENCHMARK(BM_BoardTileMovingOnTheZoomedBoard)->Unit(benchmark::kMillisecond);

// A tile dragged above the board, as the game screen's drag group carries it.
void BM_BoardDragAboveTheBoard(benchmark::State& state) {
    BoardBench b;
    auto drag = b.app->display().newGroup(&b.app->stage());
    drag->insert(b.tiles.back());
    b.tiles.back()->setPosition(0, 0);
    b.tiles.back()->setScale(1.1);
    b.warm();
    frames(state, b, [&](long i) { drag->setPosition(200 + (i % 400), 400 + (i % 300)); });
}
BENCHMARK(BM_BoardDragAboveTheBoard)->Unit(benchmark::kMillisecond);

// ---- Frames as the player meets them: the event loop's frame (timers, animations) and the
// drawing, on the manual clock, 33 ms apart.

using Ms = std::chrono::duration<double, std::milli>;

// Frame times of a run, summed up as the player sees them.
struct FrameTimes {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    [[nodiscard]] double quantile(double q) const {
        if (ms.empty()) return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())))];
    }
    [[nodiscard]] double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    [[nodiscard]] int over(double limit) const {
        return static_cast<int>(std::count_if(ms.begin(), ms.end(), [limit](double v) { return v > limit; }));
    }
};

// One frame of the event loop and its drawing; how long it took.
double frame(BoardBench& b) {
    const auto start = std::chrono::steady_clock::now();
    b.app->advance(33ms);
    b.app->renderer().renderIfDirty();
    return Ms(std::chrono::steady_clock::now() - start).count();
}

// The floor: a frame drawn with every layer valid and nothing changed (the layers a settled
// view makes are made first).
double floorFrame(BoardBench& b) {
    for (int i = 0; i < 2; ++i) b.app->renderer().render();
    const auto start = std::chrono::steady_clock::now();
    b.app->renderer().render();
    return Ms(std::chrono::steady_clock::now() - start).count();
}

double layerMB(BoardBench& b) { return static_cast<double>(b.app->renderer().layerBytes()) / (1 << 20); }

// A double tap on the board as the finger gives it, a frame at a time; the frames drawn
// from the second tap until the board has settled go into `times`.
void doubleTapFrames(BoardBench& b, FrameTimes& times, double& peakMB, int& pieceFrames) {
    auto& stage = b.app->stage();
    stage.touch(platform::TouchPhase::Began, 400, 600);
    frame(b);
    stage.touch(platform::TouchPhase::Ended, 400, 600);
    frame(b);
    frame(b);
    stage.touch(platform::TouchPhase::Began, 400, 600);
    frame(b);
    stage.touch(platform::TouchPhase::Ended, 400, 600);
    // The zoom animates for 300 ms; then the board settles within a few frames.
    // The sharp board may be drawn in pieces over the frames after the animation.
    for (int i = 0; i < 16 || b.board->boardIsZooming() || b.app->renderer().isSharpening(); ++i) {
        times.add(frame(b));
        peakMB = std::max(peakMB, layerMB(b));
        if (b.app->renderer().isSharpening()) ++pieceFrames;
    }
}

// The real double-tap zoom, in and out again, on a size-15 board with 200 tiles: every frame
// it draws (every scale it passes through), against the floor frame of the same run.
void BM_BoardDoubleTapZoomFrames(benchmark::State& state) {
    BoardBench b;
    for (int i = 0; i < 3; ++i) frame(b);
    FrameTimes zoom, floor;
    double normalMB = 0, zoomedMB = 0, peakMB = 0;
    int pieceFrames = 0, zooms = 0;
    for (auto _ : state) {
        doubleTapFrames(b, zoom, peakMB, pieceFrames);
        if (!b.board->isZoomedIn()) state.SkipWithError("the double tap did not zoom in");
        floor.add(floorFrame(b));
        zoomedMB = std::max(zoomedMB, layerMB(b));
        doubleTapFrames(b, zoom, peakMB, pieceFrames);
        zooms += 2;
        if (b.board->boardScale() != 1) state.SkipWithError("the double tap did not zoom out");
        floor.add(floorFrame(b));
        normalMB = std::max(normalMB, layerMB(b));
    }
    state.counters["median_ms"] = zoom.quantile(0.5);
    state.counters["p90_ms"] = zoom.quantile(0.9);
    state.counters["max_ms"] = zoom.max();
    state.counters["over8"] = zoom.over(8);
    state.counters["over16"] = zoom.over(16);
    state.counters["frames"] = static_cast<double>(zoom.ms.size());
    // Frames after a zoom that still showed the board stretched while its sharp layer was drawn.
    state.counters["stretched_after"] = zooms ? static_cast<double>(pieceFrames) / zooms : 0;
    state.counters["floor_ms"] = floor.quantile(0.5);
    state.counters["MB_normal"] = normalMB;
    state.counters["MB_zoomed"] = zoomedMB;
    state.counters["MB_peak"] = peakMB;
}
BENCHMARK(BM_BoardDoubleTapZoomFrames)->Unit(benchmark::kMillisecond)->Iterations(10);

// The first and the second frame of a new board (the second follows the first centring,
// 50 ms after construction), against the floor frame of the same board.
void BM_BoardFirstAndSecondFrame(benchmark::State& state) {
    FrameTimes first, second, floor, build;
    int secondLeaves = 0, secondBuilt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto started = std::chrono::steady_clock::now();
        auto b = std::make_unique<BoardBench>(/*settle=*/false);
        build.add(Ms(std::chrono::steady_clock::now() - started).count());
        state.ResumeTiming();
        {
            const auto start = std::chrono::steady_clock::now();
            b->app->renderer().render();
            first.add(Ms(std::chrono::steady_clock::now() - start).count());
        }
        const std::uint64_t drawn = b->app->renderer().framesDrawn();
        double took = 0;
        for (int i = 0; i < 10 && b->app->renderer().framesDrawn() == drawn; ++i) took = frame(*b);
        second.add(took);
        secondLeaves = b->app->renderer().lastFrame().leavesDrawn;
        secondBuilt = b->app->renderer().lastFrame().layersBuilt;
        state.PauseTiming();
        for (int i = 0; i < 3; ++i) frame(*b);
        floor.add(floorFrame(*b));
        b.reset();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = first.quantile(0.5);
    state.counters["first_max_ms"] = first.max();
    state.counters["second_ms"] = second.quantile(0.5);
    state.counters["second_max_ms"] = second.max();
    state.counters["second_leaves"] = secondLeaves;
    state.counters["second_built"] = secondBuilt;
    state.counters["floor_ms"] = floor.quantile(0.5);
    // Making the application, the board (its images decoded) and its 200 tiles, before the first frame.
    state.counters["build_ms"] = build.quantile(0.5);
}
BENCHMARK(BM_BoardFirstAndSecondFrame)->Unit(benchmark::kMillisecond)->Iterations(8);

// The snapshot as the tile-messaging screen takes it: every frame from the call until the
// board is back, the one that writes the picture among them.
void BM_BoardSnapshotFrames(benchmark::State& state) {
    BoardBench b(true, /*drawCornerLogo=*/true);
    for (int i = 0; i < 3; ++i) frame(b);
    FrameTimes frames, floor;
    const auto file = b.app->files().documentPath(b.app->defaults().boardSnapshotImageFileName);
    double written = 0;
    for (auto _ : state) {
        std::filesystem::remove(file);
        bool done = false, ok = false;
        b.board->snapshotBoard([&](bool result) { done = true, ok = result; });
        for (int i = 0; i < 60 && !done; ++i) frames.add(frame(b));
        if (!done || !ok || !std::filesystem::exists(file)) state.SkipWithError("no snapshot");
        written = static_cast<double>(std::filesystem::file_size(file));
        for (int i = 0; i < 3; ++i) frame(b);
        floor.add(floorFrame(b));
    }
    state.counters["median_ms"] = frames.quantile(0.5);
    state.counters["max_ms"] = frames.max();
    state.counters["over33"] = frames.over(33);
    state.counters["floor_ms"] = floor.quantile(0.5);
    state.counters["png_KB"] = written / 1024;
}
BENCHMARK(BM_BoardSnapshotFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace


// Frames of the real board view at 800 × 1200: size 15, 200 laid tiles, drawn with the
// game's images. Scrolling frames in the normal and the zoomed view, a frame in which one
// tile slides on the board, one in which a dragged tile moves above it, a frame of the
// zoom's animation and the first frame of a new board. Each reports its slowest frame
// (max_ms), what the last frame drew and the bytes held by layers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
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

    BoardBench() {
        Options o;
        o.profile = "bench";
        o.documentsDir = documents;
        o.manualClock = o.memorySecrets = o.silentAudio = true;
        o.settings = {{"pixelWidth", "800"}, {"pixelHeight", "1200"}, {"locale", "en_GB"}};
        std::string error;
        app = Application::create(o, &error);
        if (!app) throw std::runtime_error(error);
        match = std::make_shared<MatchState>(MatchState::create(app->clock()));
        match->boardSize = 15;
        Defaults& d = app->defaults();
        BoardViewServices services{app->display(), app->stage(),  app->timers(),    app->transitions(),
                                   app->clock(),   d,              app->colors(),    app->files(),
                                   &app->renderer(), "Linux",     {},               {}};
        board = PlayingBoardView::initBoardInstanceWithParameters(
            services, BoardLayoutParameters::forBoard(15, 800, d.rackTileWidthAndHeight, d.scrollViewHeight, match));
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
        app->advance(100ms);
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

// A frame of the zoom's animation: the board's scale changes, so it is drawn afresh.
void BM_BoardZoomAnimationFrame(benchmark::State& state) {
    BoardBench b;
    auto& group = b.board->boardDisplayGroup();
    b.warm();
    frames(state, b, [&](long i) { group.setScale(1 + 0.875 * static_cast<double>(i % 9 + 1) / 10); });
}
BENCHMARK(BM_BoardZoomAnimationFrame)->Unit(benchmark::kMillisecond);

// The first frame of a new board: every layer is drawn once.
void BM_BoardFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<BoardBench>();
        state.ResumeTiming();
        b->app->renderer().render();
        state.PauseTiming();
        b.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BoardFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace


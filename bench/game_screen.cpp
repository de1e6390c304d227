// Frames of the real game screen at 800 × 1200: a four-player match on a size-15 board
// with all 200 tiles (the viewer's rack dealt, 120 tiles laid on the board, the rest in
// the bags). Each benchmark times whole frames as the player meets them (the frame's
// timers and animations, then the drawing): the first frame of the screen, a tile dragged
// across the board, a tile dragged along the rack while the rack makes room, and beside
// them, in the same run, a frame in which nothing moves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "bench/BenchApplication.h"
#include "core/Constants.h"
#include "game/screen/GameScene.h"

namespace {

using namespace std::chrono_literals;
using namespace wd;
using platform::TouchPhase;

struct ScreenBench {
    std::filesystem::path documents = std::filesystem::temp_directory_path() / "wd_bench_game_screen";
    std::unique_ptr<Application> app;
    GameScene* scene = nullptr;

    ScreenBench() {
        app = wdbench::makeBenchApplication(documents);
        auto match = std::make_shared<MatchState>(MatchState::create(app->clock()));
        match->boardSize = 15;
        match->players.clear();
        for (const auto& c : allColors) {
            MatchPlayer p;
            p.color = c;
            p.username = c;
            match->players[c] = p;
        }
        for (auto& [key, g] : match->games) g.firstTurnPlayer = g.currentPlayerColor = red;
        platform::SceneChangeOptions change;
        change.time = 0ms;
        change.params[GameScene::matchStateParam] = match;
        app->sceneManager().gotoScene(GameScene::sceneName, change);
        scene = dynamic_cast<GameScene*>(app->sceneManager().scene(GameScene::sceneName));
        auto& st = scene->state();
        scene->drawTilesFromBagToRack(st.letterTilesInBags[red], st.letterTilesOnRacks[red], true);
        layTilesOnTheBoard(120);
        app->advance(1500ms);
    }
    ~ScreenBench() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(documents, ec);
    }

    // Committed tiles of the other colours on every other square, from the centre outwards.
    void layTilesOnTheBoard(std::size_t count) {
        PlayingBoardView& board = *scene->board();
        std::vector<const BoardSquare*> squares;
        for (const BoardSquare& sq : board.model().squares())
            if ((sq.row + sq.col) % 2 == 0) squares.push_back(&sq);
        std::sort(squares.begin(), squares.end(), [](const BoardSquare* a, const BoardSquare* b) {
            return std::abs(a->row - 15) + std::abs(a->col - 15) < std::abs(b->row - 15) + std::abs(b->col - 15);
        });
        std::size_t i = 0;
        for (const auto& color : {yellow, blue, green}) {
            auto& bag = scene->state().letterTilesInBags[color];
            while (!bag.empty() && i < count) {
                auto tile = bag.begin()->second;
                bag.erase(bag.begin());
                auto& d = *tile->data();
                d.alreadyPlayed = true;
                d.location = "board";
                d.row = squares[i]->row;
                d.col = squares[i]->col;
                d.previousBoardTile = SquarePos{*d.row, *d.col};
                board.connectLetterTileToBoard(tile);
                board.boardTileDisplayGroup().insert(tile);
                const platform::Point p = board.squarePosition({*d.row, *d.col});
                tile->setPosition(p.x, p.y);
                tile->setScale(board.parameters().letterTileScaleOnBoard);
                tile->setAlpha(1);
                ++i;
            }
        }
    }

    std::shared_ptr<LetterTile> rackTile(int slot) {
        for (const auto& [key, t] : scene->viewerRack())
            if (t->data()->rackIndex == slot) return t;
        return nullptr;
    }
    static platform::Point centreOf(const platform::DisplayObject& o) {
        const platform::Bounds b = o.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    void warm(int frames = 3) {
        for (int i = 0; i < frames; ++i) app->renderer().render();
    }
    // One frame: what the event loop runs in it, then the drawing.
    double frame() {
        const auto start = std::chrono::steady_clock::now();
        app->advance(33ms);
        app->renderer().renderIfDirty();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
};

template <class Change>
void frames(benchmark::State& state, ScreenBench& b, Change change) {
    double slowest = 0;
    long i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        change(i++);
        state.ResumeTiming();
        slowest = std::max(slowest, b.frame());
    }
    state.counters["max_ms"] = slowest;
    state.counters["leaves"] = b.app->renderer().lastFrame().leavesDrawn;
    state.counters["built"] = b.app->renderer().lastFrame().layersBuilt;
}

// The reference: the screen standing still.
void BM_GameScreenIdleFrame(benchmark::State& state) {
    ScreenBench b;
    b.warm();
    frames(state, b, [](long) {});
}
BENCHMARK(BM_GameScreenIdleFrame)->Unit(benchmark::kMillisecond);

// A rack tile picked up and dragged back and forth across the board, a move event a frame.
void BM_GameScreenTileDraggedAcrossTheBoard(benchmark::State& state) {
    ScreenBench b;
    const auto from = ScreenBench::centreOf(*b.rackTile(4));
    b.app->stage().touch(TouchPhase::Began, from.x, from.y);
    b.frame();
    b.warm();
    frames(state, b, [&](long i) {
        const double t = static_cast<double>(i % 60) / 60;
        const double x = 60 + 680 * (t < 0.5 ? 2 * t : 2 - 2 * t);
        b.app->stage().touch(TouchPhase::Moved, x, 250 + 500 * t);
    });
}
BENCHMARK(BM_GameScreenTileDraggedAcrossTheBoard)->Unit(benchmark::kMillisecond);

// A rack tile dragged along the rack row: the tiles it passes step aside (200 ms slides).
void BM_GameScreenRackRearranging(benchmark::State& state) {
    ScreenBench b;
    const auto from = ScreenBench::centreOf(*b.rackTile(1));
    b.app->stage().touch(TouchPhase::Began, from.x, from.y);
    b.frame();
    b.warm();
    const double offset = b.app->defaults().tileOffsetAboveFingerWhenMoving;
    frames(state, b, [&](long i) {
        const double t = static_cast<double>(i % 40) / 40;
        const double x = 100 + 600 * (t < 0.5 ? 2 * t : 2 - 2 * t);
        b.app->stage().touch(TouchPhase::Moved, x, from.y + offset);
    });
}
BENCHMARK(BM_GameScreenRackRearranging)->Unit(benchmark::kMillisecond);

// The first frame of the screen: every layer is drawn once.
void BM_GameScreenFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<ScreenBench>();
        state.ResumeTiming();
        b->app->renderer().render();
        state.PauseTiming();
        b.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GameScreenFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

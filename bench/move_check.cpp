// From PLAY to the confirmation on a crowded 15 × 15 board: 193 tiles of earlier moves and
// a move of 7 tiles that crosses 4 words. The board's word scan alone is the reference.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/LocalizedStrings.h"
#include "game/rules/MoveValidation.h"
#include "game/rules/Scoring.h"
#include "platform/Timers.h"
#include "tests/support/MoveSubmissionFakes.h"

namespace {

using namespace wd;

constexpr int kSize = 15;
constexpr int kCentre = 15;
constexpr int kEarlierTiles = 193;

// Rows above and below the centre row are filled outward from it; the move lies in the
// centre row, columns 12 to 18, and the columns 13, 15 and 17 stay free next to it, so its
// tiles at 12, 14, 16 and 18 each make a column word.
struct CrowdedBoard {
    wdtest::MoveFixture f{kSize, {{blue, "bea"}, {red, "rob"}, {green, "gus"}, {yellow, "yan"}}, blue,
                          turnBasedPlay};
    wdtest::FakeMoveHost host{f};
    wdtest::RecordingAlerts alerts;
    wdtest::RecordingBusyOverlay busy;
    LocalizedStrings strings{std::filesystem::path(WD_SOURCE_DIR) / "resources" / "strings.json", "en_GB"};
    platform::TimerService timers{f.clock};
    MoveSubmission move{MoveSubmission::Services{host, alerts, busy, strings, timers, {}}};

    CrowdedBoard() {
        host.username = "bea";
        const std::string letters = "ETAOINSHRDLU";
        int laid = 0;
        for (int step = 1; laid < kEarlierTiles; ++step) {
            for (int row : {kCentre - step, kCentre + step}) {
                for (int col = 1; col <= 2 * kSize - 1 && laid < kEarlierTiles; ++col) {
                    if (!f.board->boardTile(row, col)) continue;
                    if (step == 1 && (col == 13 || col == 15 || col == 17)) continue;
                    f.committed(std::string(1, letters[static_cast<std::size_t>(laid) % letters.size()]), row, col);
                    ++laid;
                }
            }
        }
        f.laid("STARING", kCentre, 12);
    }
};

void BM_PlayToConfirmation(benchmark::State& state) {
    CrowdedBoard b;
    std::size_t words = 0;
    for (auto _ : state) {
        b.move.checkPlacementOfPlayedTiles();
        words = b.move.wordsToPlay().size();
        b.alerts.shown.clear();
    }
    state.counters["wordsToPlay"] = static_cast<double>(words);
    state.counters["wordsOnBoard"] = static_cast<double>(b.f.board->allWordsOnBoard().size());
}
BENCHMARK(BM_PlayToConfirmation)->Unit(benchmark::kMicrosecond);

void BM_ScoreWordsToPlay(benchmark::State& state) {
    CrowdedBoard b;
    const auto check = checkPlacementOfPlayedTiles(b.f.board->allWordsOnBoard(), b.f.board->playedLetterTiles,
                                                   b.f.board->wendrakedLetterTiles);
    for (auto _ : state) {
        MatchGame game = b.f.game();
        benchmark::DoNotOptimize(scoreWordsToPlay(game, check.wordsToPlay, b.f.board->winScoreMultipler()));
    }
}
BENCHMARK(BM_ScoreWordsToPlay)->Unit(benchmark::kMicrosecond);

// The reference: the word scan that PLAY starts with.
void BM_AllWordsOnCrowdedBoard(benchmark::State& state) {
    CrowdedBoard b;
    for (auto _ : state) benchmark::DoNotOptimize(b.f.board->allWordsOnBoard());
}
BENCHMARK(BM_AllWordsOnCrowdedBoard)->Unit(benchmark::kMicrosecond);

}  // namespace

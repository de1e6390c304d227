// The board model's word scan on a full board, and a match record's JSON round trip.
#include <benchmark/benchmark.h>

#include "core/Constants.h"
#include "game/PlayingBoard.h"
#include "match/BoardConfig.h"
#include "match/MatchState.h"
#include "platform/Clock.h"

namespace {

using namespace wd;

// Every square of a 15 × 15 board holds a tile: 29 rows and 29 columns of words.
void BM_AllWordsOnFullBoard15(benchmark::State& state) {
    // The board is built once, outside the timed loop, so only the scan is measured.
    platform::ManualClock clock;
    auto match = std::make_shared<MatchState>(MatchState::create(clock));
    match->boardSize = 15;
    PlayingBoard board(BoardLayoutParameters::forBoard(15, 800, 800.0 / 7, 800, match));
    const auto tiles = BoardConfig::allTiles(15);
    std::size_t i = 0;
    for (const auto& sq : board.squares()) {
        // The tile list starts over when the squares outnumber it: with 200 tiles, index 200 takes
        // tile 0 again. Letters and keys therefore repeat, and the words found need not be real
        // ones.
        const TileSpec& spec = tiles[i++ % tiles.size()];
        auto t = std::make_shared<LetterTileData>();
        t->letter = spec.letter;
        t->value = spec.value;
        t->playerColor = spec.playerColor;
        t->letterTileKey = spec.letterTileKey;
        t->row = sq.row;
        t->col = sq.col;
        // Only the tile is passed, so its row and col have to name the square before this call.
        board.connectLetterTileToBoard(t);
    }
    std::size_t words = 0;
    for (auto _ : state) {
        auto found = board.allWordsOnBoard();
        // Nothing changes the board between iterations, so the last count stands for them all.
        words = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_AllWordsOnFullBoard15);

// A four-player match whose current game has all 200 tiles on racks and the board.
MatchState fourPlayerMatchWith200Tiles() {
    platform::ManualClock clock;
    std::map<std::string, MatchPlayer> seats;
    for (const auto& color : allColors) {
        MatchPlayer p;
        p.username = "player" + color;
        p.objectId = "id" + color;
        p.color = color;
        p.deviceType = "android";
        p.devicePushId = "push" + color;
        p.wantsChatMessages = true;
        seats[color] = p;
    }
    MatchOptions o;
    o.firstTurnPlayerColor = blue;
    o.matchType = turnBasedPlay;
    o.boardSize = 15;
    MatchState m = MatchState::newWithPlayersAndOptions(seats, o, clock, std::string("playerBlue"));
    // The values follow from the key, so each run gets the same record. Key 1 gives rki 2, apl
    // true, loc "board", row 2 and col 8; key 15 gives rki 2, apl false, isz true and loc "rack",
    // with row and col left at their defaults. Of 200 keys, 66 are on racks and 134 on the board.
    // Squares can repeat, as for keys 1 and 59: the record is for writing and reading, not for
    // play.
    for (int key = 1; key <= BoardConfig::numberOfTiles; ++key) {
        TileInfoEntry e;
        e.rki = 1 + key % 7;
        e.apl = key % 3 != 0;
        e.isz = key % 5 == 0;
        e.loc = key % 3 == 0 ? "rack" : "board";
        if (e.loc == "board") {
            e.row = 1 + key % 29;
            e.col = 1 + (key * 7) % 29;
        }
        m.game(1)->tileInfo[std::to_string(key)] = e;
    }
    // These two fields are filled so that their text is part of what is measured.
    m.pushMessage = "playerBlue played CAT and scored 12";
    m.recentlyPlayedTileKeyArrayWithAnimationIndex = std::map<std::string, int>{{"6", 1}, {"1", 2}, {"41", 3}};
    return m;
}

// Times writing and reading together, each pass parsing the text it has just written. The two
// benchmarks below time the halves apart, which shows where a change in this one comes from.
void BM_MatchJsonRoundTrip(benchmark::State& state) {
    const MatchState m = fourPlayerMatchWith200Tiles();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = m.toJsonText();
        bytes = text.size();
        auto back = MatchState::fromJsonText(text);
        benchmark::DoNotOptimize(back);
    }
    // The size of the text lets times be compared when the record's format grows or shrinks.
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MatchJsonRoundTrip);

void BM_MatchJsonWrite(benchmark::State& state) {
    const MatchState m = fourPlayerMatchWith200Tiles();
    // The result goes to DoNotOptimize so that the compiler cannot drop the work.
    for (auto _ : state) benchmark::DoNotOptimize(m.toJsonText());
}
BENCHMARK(BM_MatchJsonWrite);

void BM_MatchJsonRead(benchmark::State& state) {
    // Written once before the loop, so that only parsing is timed.
    const std::string text = fourPlayerMatchWith200Tiles().toJsonText();
    for (auto _ : state) benchmark::DoNotOptimize(MatchState::fromJsonText(text));
}
BENCHMARK(BM_MatchJsonRead);

}  // namespace

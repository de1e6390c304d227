// Saving and reading back a four-player pass-and-play match in the local store: the whole
// record as JSON, percent-encoded, in one transaction; beside bare SQLite doing the same
// write and read, and the encoding and decoding alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/DatabaseManager.h"
#include "core/JSONSerialization.h"
#include "match/MatchState.h"
#include "platform/Allocator.h"
#include "platform/PercentEncoding.h"
#include "platform/SecureStorage.h"
#include "platform/Sqlite.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The allocator as the game's main sets it.
const bool allocatorSet = (platform::keepFreedMemoryForReuse(), true);

const char* const colours[] = {"Blue", "Green", "Red", "Yellow"};

// tileCount entries of tileInfo: the last 28 on the four racks, the others on the board.
json tileInfo(int tileCount) {
    json tiles = json::object();
    for (int key = 1; key <= tileCount; ++key) {
        const bool onRack = key > tileCount - 28;
        json entry = {{"rki", 1 + key % 7}, {"apl", !onRack}, {"isz", key % 3 == 0},
                      {"wdk", false}, {"loc", onRack ? "rack" : "board"}};
        if (!onRack) {
            entry["row"] = 1 + key % 15;
            entry["col"] = 1 + (key * 7) % 15;
        }
        tiles[std::to_string(key)] = entry;
    }
    return tiles;
}

json game(const std::string& first, bool over, int tileCount) {
    json g = {{"gameOver", over}, {"firstTurnPlayer", first}, {"currentPlayerColor", first},
              {"racksSaved", true}, {"tileInfo", tileInfo(tileCount)},
              {"winners", over ? json::array({"ann"}) : json::array()},
              {"numberOfWordsOnBoard", tileCount / 4},
              {"endGameMessage", over ? "ann won the game after bob finished the game by playing "
                                        "QUARTZ which scored 48"
                                      : ""}};
    for (const char* c : colours) g[c] = {{"score", over ? 123 : 57}, {"winMessageShown", over}};
    return g;
}

// A four-player match in its second game: 150 tiles in the finished first game and all 200
// tiles placed in the second (172 on the board, 28 on the racks).
json fourPlayerMatch() {
    const char* names[] = {"ann", "bob", "carla", "d\xc3\xa9sir\xc3\xa9"};
    json players = json::object();
    for (int i = 0; i < 4; ++i) {
        players[colours[i]] = {{"username", names[i]}, {"color", colours[i]},
                               {"challengeAccepted", true}, {"gameNumberInProgress", 2},
                               {"wantsChatMessages", true}};
    }
    json recent = json::object();
    for (int i = 1; i <= 6; ++i) recent[std::to_string(170 + i)] = i;
    return {{"objectId", "3f2b8c1d9e0a4b5c6d7e8f9012345678"},
            {"matchCreated", 1700000000}, {"lastSaved", 1700090000}, {"boardSize", 15},
            {"maxGuesses", 3}, {"maxDays", 5}, {"matchOver", false}, {"challengesSent", true},
            {"matchType", "passAndPlay"}, {"matchCreatorUsername", "ann"},
            {"gameNumberInProgress", 2}, {"previousMoveWasMadeInGameNo", 2},
            {"winners", json::array()}, {"bluePlayerObjectId", ""}, {"greenPlayerObjectId", ""},
            {"redPlayerObjectId", ""}, {"yellowPlayerObjectId", ""},
            {"pushMessage", "carla played ZEBRA and scored 31"},
            {"recentlyPlayedTileKeyArrayWithAnimationIndex", recent},
            {"recentlyPlayedWordScoringZone", "left"}, {"players", players},
            {"games", {{"1", game("Blue", true, 150)}, {"2", game("Green", false, 200)},
                       {"3", game("Red", false, 0)}, {"4", game("Yellow", false, 0)}}}};
}

struct TempStore {
    fs::path dir;
    platform::MemorySecureStorage secrets;
    std::unique_ptr<wd::DatabaseManager> store;

    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "bench-store-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        dir = pattern;
        store = std::make_unique<wd::DatabaseManager>(dir, secrets);
        if (!store->load()) std::abort();
    }
    ~TempStore() {
        store.reset();
        fs::remove_all(dir);
    }
};

// Arg 0: the save alone; 1: what a pass-and-play move costs the store, the save and then
// the read back of every stored match (as the match list does).
void BM_SaveFourPlayerMatch(benchmark::State& state) {
    TempStore temp;
    json match = fourPlayerMatch();
    std::int64_t move = 0;
    for (auto _ : state) {
        match["lastSaved"] = 1700090000 + ++move;
        if (!temp.store->savePassAndPlayMatchState(match).ok()) state.SkipWithError("save failed");
        if (state.range(0) == 1 && temp.store->getAllStoredPassAndPlayMatches().size() != 1)
            state.SkipWithError("not read back");
    }
    const auto size = platform::percentEncode(wd::JSONSerialization::JSONObjectWithTable(match)).size();
    state.counters["storedBytes"] = static_cast<double>(size);
    state.SetLabel(state.range(0) == 1 ? "save and read back" : "save");
}
BENCHMARK(BM_SaveFourPlayerMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadBackFourPlayerMatch(benchmark::State& state) {
    TempStore temp;
    temp.store->savePassAndPlayMatchState(fourPlayerMatch());
    for (auto _ : state) {
        auto all = temp.store->getAllStoredPassAndPlayMatches();
        if (all.size() != 1) state.SkipWithError("match not read back");
        benchmark::DoNotOptimize(all);
    }
}
BENCHMARK(BM_ReadBackFourPlayerMatch)->Unit(benchmark::kMillisecond);

// What a pass-and-play move costs the store as the game meets it: the match record turned
// into JSON and saved, then every stored match read back into match records (as the match
// list merges them). Arg 0: the save alone; 1: the save and the read back.
void BM_SaveAndReadBackMatchState(benchmark::State& state) {
    TempStore temp;
    auto match = wd::MatchState::fromJson(fourPlayerMatch());
    if (!match) std::abort();
    std::int64_t move = 0;
    for (auto _ : state) {
        match->lastSaved = 1700090000 + ++move;
        if (!temp.store->savePassAndPlayMatchState(match->toJson()).ok()) state.SkipWithError("save failed");
        if (state.range(0) == 1) {
            std::size_t read = 0;
            for (const auto& [id, stored] : temp.store->getAllStoredPassAndPlayMatches()) {
                auto back = wd::MatchState::fromJson(stored);
                read += back.has_value() ? 1 : 0;
                benchmark::DoNotOptimize(back);
            }
            if (read != 1) state.SkipWithError("not read back");
        }
    }
    state.SetLabel(state.range(0) == 1 ? "save and read back" : "save");
}
BENCHMARK(BM_SaveAndReadBackMatchState)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);


// The two halves of the record's own work, without text or database: the match record
// turned into JSON, and JSON read into a match record.
void BM_MatchStateToJson(benchmark::State& state) {
    const auto match = wd::MatchState::fromJson(fourPlayerMatch());
    if (!match) std::abort();
    for (auto _ : state) benchmark::DoNotOptimize(match->toJson());
}
BENCHMARK(BM_MatchStateToJson)->Unit(benchmark::kMillisecond);

void BM_MatchStateFromJson(benchmark::State& state) {
    const json record = fourPlayerMatch();
    for (auto _ : state) {
        auto match = wd::MatchState::fromJson(record);
        if (!match) state.SkipWithError("not read");
        benchmark::DoNotOptimize(match);
    }
}
BENCHMARK(BM_MatchStateFromJson)->Unit(benchmark::kMillisecond);

// The reference: bare SQLite writing and reading the same stored text in one row, in the
// same journal as the store (arg 1) and in SQLite's default rollback journal (arg 0).
void BM_BareSqliteWriteAndRead(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "bench-sqlite-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    const fs::path dir = pattern;
    {
        platform::SqliteDatabase db;
        if (!db.open(dir / "bare.sqlite3")) std::abort();
        if (state.range(0) == 1) {
            db.run("PRAGMA journal_mode=WAL");
            db.run("PRAGMA synchronous=NORMAL");
        }
        db.run("CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT)");
        const std::string stored = platform::percentEncode(wd::JSONSerialization::JSONObjectWithTable(fourPlayerMatch()));
        db.run("INSERT INTO t (id, body) VALUES (1, ?)", {stored});
        for (auto _ : state) {
            if (!db.run("UPDATE t SET body = ? WHERE id = 1", {stored}).ok) state.SkipWithError("write failed");
            auto read = db.run("SELECT body FROM t");
            benchmark::DoNotOptimize(read);
        }
    }
    fs::remove_all(dir);
    state.SetLabel(state.range(0) == 1 ? "write-ahead log, normal sync" : "rollback journal, full sync");
}
BENCHMARK(BM_BareSqliteWriteAndRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The encoding alone, without the database: JSON text, then percent-encoding. Arg 1: the
// store's compact text; 0: the text indented by two spaces that earlier versions stored.
std::string storedText(const json& match, bool compact) {
    return platform::percentEncode(compact ? wd::JSONSerialization::JSONObjectWithTable(match)
                                           : match.dump(2));
}

void BM_EncodeFourPlayerMatch(benchmark::State& state) {
    const json match = fourPlayerMatch();
    for (auto _ : state) benchmark::DoNotOptimize(storedText(match, state.range(0) == 1));
    state.counters["storedBytes"] = static_cast<double>(storedText(match, state.range(0) == 1).size());
    state.SetLabel(state.range(0) == 1 ? "compact" : "indented, as earlier versions stored");
}
BENCHMARK(BM_EncodeFourPlayerMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The JSON text alone: the store's writer beside nlohmann's own dump of the same record.
void BM_WriteFourPlayerMatchText(benchmark::State& state) {
    const json match = fourPlayerMatch();
    for (auto _ : state) {
        if (state.range(0) == 1) benchmark::DoNotOptimize(wd::JSONSerialization::JSONObjectWithTable(match));
        else benchmark::DoNotOptimize(match.dump(-1, ' ', false, json::error_handler_t::replace));
    }
    state.SetLabel(state.range(0) == 1 ? "the store's writer" : "nlohmann's dump");
}
BENCHMARK(BM_WriteFourPlayerMatchText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DecodeFourPlayerMatch(benchmark::State& state) {
    const std::string stored = storedText(fourPlayerMatch(), state.range(0) == 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            wd::JSONSerialization::tableWithJSONObject(platform::percentDecode(stored)));
    }
    state.SetLabel(state.range(0) == 1 ? "compact" : "indented, as earlier versions stored");
}
BENCHMARK(BM_DecodeFourPlayerMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

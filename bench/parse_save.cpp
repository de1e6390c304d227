// One whole-record save of a four-player match (about 200 tile entries) to the local
// backend through Parse and the event-loop HTTP client, against the same PUT sent by a
// bare libcurl easy call. Needs the local backend: scripts/backend start, then export
// what scripts/backend env prints; without it every benchmark here is skipped.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "match/Parse.h"

namespace {

using Json = nlohmann::json;
using wd::Parse;
using wd::ParseCallback;
using wd::ParseConfig;
using wd::ParseResponse;

// An unset variable reads as an empty string, so callers test for empty only and no null pointer
// reaches std::string.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Four games; 200 tiles out of the bags in all: every rack full, the rest on the boards.
Json fourPlayerMatch(const std::vector<std::string>& ids) {
    // The index is the seat: colours[i], player i and ids[i] belong together, so ids must hold at
    // least four entries.
    static const char* colours[] = {"Red", "Yellow", "Blue", "Green"};
    Json players = Json::object();
    for (int seat = 0; seat < 4; ++seat)
        players[colours[seat]] = {{"username", "player" + std::to_string(seat)},
                                  {"objectId", ids[static_cast<std::size_t>(seat)]},
                                  {"color", colours[seat]},
                                  {"challengeAccepted", true},
                                  {"gameNumberInProgress", 4},
                                  {"deviceType", "ios"},
                                  {"devicePushId", "inst" + std::to_string(seat)},
                                  {"wantsChatMessages", true}};
    Json games = Json::object();
    // These add up to 200. Each game puts its first 28 tiles on the racks, which leaves 32, 27, 22
    // and 7 on the boards.
    const int tilesPerGame[] = {60, 55, 50, 35};
    for (int g = 0; g < 4; ++g) {
        Json tileInfo = Json::object();
        for (int t = 0; t < tilesPerGame[g]; ++t) {
            // Keys lie in 1 to 200. As 7 shares no factor with 200, no key repeats within a game
            // and no entry overwrites another; in the first game t = 0, 1 and 29 give 1, 8 and 4.
            // Different games may share keys.
            const int key = 1 + (t * 7 + g * 13) % 200;
            const bool onRack = t < 28;
            // For rack tiles t runs from 0 to 27, so the rki values 1 to 7 come round four times,
            // one full rack for each player. Board tiles carry 0 instead.
            tileInfo[std::to_string(key)] = {{"rki", onRack ? 1 + t % 7 : 0},
                                             {"apl", !onRack},
                                             {"isz", t % 3 == 0},
                                             {"wdk", false},
                                             {"loc", onRack ? "rack" : "board"},
                                             {"row", onRack ? 0 : 1 + t % 21},
                                             {"col", onRack ? 0 : 1 + (t * 5) % 21}};
        }
        // Games 1 to 3 are over, each with a winner and an end message; the fourth is still
        // running, in line with gameNumberInProgress 4 in the match.
        Json game{{"gameOver", g < 3},
                  {"firstTurnPlayer", colours[g]},
                  {"currentPlayerColor", colours[(g + 1) % 4]},
                  {"racksSaved", true},
                  {"tileInfo", tileInfo},
                  {"winners", g < 3 ? Json::array({"player" + std::to_string(g)}) : Json::array()},
                  {"numberOfWordsOnBoard", tilesPerGame[g] / 4},
                  {"endGameMessage", g < 3 ? "player" + std::to_string(g) + " won the game" : ""}};
        for (int seat = 0; seat < 4; ++seat)
            game[colours[seat]] = {{"score", 10 * seat + g}, {"winMessageShown", g < 2}};
        games[std::to_string(g + 1)] = game;
    }
    return Json{{"matchCreated", 1700000000},
                {"lastSaved", 1700050000},
                {"boardSize", 15},
                {"maxGuesses", 999999},
                {"maxDays", 5},
                {"matchOver", false},
                {"challengesSent", true},
                {"matchType", "turnBasedPlay"},
                {"matchCreatorUsername", "player0"},
                {"gameNumberInProgress", 4},
                {"previousMoveWasMadeInGameNo", 4},
                {"winners", Json::array()},
                {"inGameChatObjectId", ""},
                {"redPlayerObjectId", ids[0]},
                {"yellowPlayerObjectId", ids[1]},
                {"bluePlayerObjectId", ids[2]},
                {"greenPlayerObjectId", ids[3]},
                {"pushMessage", "player3 played QUIZ and scored 42"},
                {"recentlyPlayedTileKeyArrayWithAnimationIndex", {{"181", 1}, {"182", 2}, {"183", 3}, {"184", 4}}},
                {"recentlyPlayedWordScoringZone", "left"},
                {"players", players},
                {"games", games}};
}

// The signed-up players, the saved match and the client that made them, set up once.
struct Fixture {
    // Empty means the set-up succeeded. Otherwise parse may hold no value and matchId is empty, so
    // each benchmark tests this before it touches anything else here.
    std::string skipReason;
    ParseConfig config;
    // Declared before parse, which is given this client, so that parse is destroyed first.
    platform::HttpClient http;
    std::optional<Parse> parse;
    std::string sessionToken;
    std::string matchId;
    Json record;

    Fixture() {
        config = ParseConfig{environment("WD_PARSE_SERVER_URL"), environment("WD_PARSE_APP_ID"),
                             environment("WD_PARSE_API_KEY"), platform::Millis{20000}};
        if (environment("WD_PARSE_SERVER_URL").empty()) {
            skipReason = "WD_PARSE_SERVER_URL is unset: the local backend is not there (scripts/backend start)";
            return;
        }
        parse.emplace(http, config);
        std::mt19937_64 random{std::random_device{}()};
        std::vector<std::string> ids;
        for (int seat = 0; seat < 4; ++seat) {
            std::ostringstream name;
            // A random 64-bit suffix keeps the names apart from users left in the backend by
            // earlier runs, since sign-up refuses a username already taken.
            name << "bench" << seat << std::hex << random();
            Json user{{"username", name.str()}, {"password", "bench-password"}};
            const ParseResponse r = call([&](ParseCallback cb) { parse->createUser(user, std::move(cb)); });
            if (!r.succeeded()) {
                skipReason = "sign-up failed: " + r.error;
                return;
            }
            ids.push_back(r.response.value("objectId", ""));
        }
        // The last sign-up's session is the one in use; seat that user as Red.
        std::swap(ids[0], ids[3]);
        sessionToken = parse->getSessionToken().value_or("");
        record = fourPlayerMatch(ids);
        // The match has to exist on the server first, because the benchmarks only update it, by
        // the id this answer returns.
        const ParseResponse created = call([&](ParseCallback cb) { parse->createObject("Games", record, std::move(cb)); });
        if (!created.succeeded()) {
            skipReason = "creating the match failed: " + created.error;
            return;
        }
        matchId = created.response.value("objectId", "");
    }

    // Turns a callback request into a blocking one: send starts it with a callback that fills
    // result, and the loop drives the HTTP client until that has happened. The callback refers to
    // a local variable, which is sound because the function does not return before the callback
    // has run.
    ParseResponse call(const std::function<void(ParseCallback)>& send) {
        std::optional<ParseResponse> result;
        send([&](const ParseResponse& r) { result = r; });
        // Every request ends (answered, refused or timed out). Waiting on the sockets
        // between polls, not spinning, leaves the cores to the server.
        while (!result) {
            http.poll();
            // Tested again because poll may just have delivered the answer; waiting then could add
            // up to 100 ms to a measured save.
            if (!result) http.waitForActivity(platform::Millis{100});
        }
        return *result;
    }
};

// Built on the first call and shared by all benchmarks here, so the sign-ups and the match
// creation happen once, even though the library may call a benchmark function several times to
// settle its iteration count.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// libcurl's write callback, which may run several times for one answer and therefore appends.
// Returning anything other than the full byte count would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The same PUT as a bare libcurl easy call: the body encoded once, one handle kept.
class BareCurlSave {
public:
    // Needs a fixture whose set-up succeeded: the server URL is then not empty, which back() below
    // relies on, and matchId is set.
    explicit BareCurlSave(const Fixture& f) : body_(f.record.dump()), easy_(curl_easy_init()) {
        url_ = f.config.serverURL;
        if (url_.back() != '/') url_ += '/';
        url_ += "classes/Games/" + f.matchId;
        // Content-Type replaces the form type libcurl sends with POSTFIELDS. The bare "Expect:"
        // removes that header, so that libcurl does not hold back a larger body to wait for a 100
        // Continue. curl_slist_append copies each string, so the temporaries may go.
        for (const std::string& h : {"X-Parse-Application-Id: " + f.config.appId,
                                     "X-Parse-REST-API-Key: " + f.config.apiKey,
                                     "X-Parse-Session-Token: " + f.sessionToken,
                                     std::string("Content-Type: application/json"), std::string("Expect:")})
            headers_ = curl_slist_append(headers_, h.c_str());
        curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
        // Changes only the method word; the body still comes from POSTFIELDS, which alone would
        // make this a POST.
        curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, "PUT");
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        // libcurl keeps this pointer without copying the text, so body_ must stay unchanged for as
        // long as the handle is used. The same holds for the header list.
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body_.c_str());
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &answer_);
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    }
    ~BareCurlSave() {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(easy_);
    }
    // The handle holds pointers to body_ and answer_ of this very object, and the destructor frees
    // the handle and the list. A copy would point into the original and free both twice; deleting
    // the copy also rules out moves.
    BareCurlSave(const BareCurlSave&) = delete;
    BareCurlSave& operator=(const BareCurlSave&) = delete;

    // The server's answer text when the save failed, else empty.
    std::string save() {
        // collect appends, so the previous answer has to go first.
        answer_.clear();
        // Reusing the handle lets libcurl keep the connection open from one save to the next.
        const CURLcode result = curl_easy_perform(easy_);
        long status = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        if (result == CURLE_OK && status == 200) return {};
        // The text is never empty here, since callers take an empty string as success; without an
        // answer body libcurl's own message stands in.
        return answer_.empty() ? std::string(curl_easy_strerror(result)) : answer_;
    }
    [[nodiscard]] std::size_t bodyBytes() const { return body_.size(); }

private:
    std::string body_;
    std::string url_;
    std::string answer_;
    CURL* easy_;
    curl_slist* headers_ = nullptr;
};

// Follows the same convention as BareCurlSave::save: empty on success. The prefix keeps a failure
// non-empty even if the error text is empty.
std::string saveThroughParse(Fixture& f) {
    const ParseResponse r =
        f.call([&](ParseCallback cb) { f.parse->updateObject("Games", f.matchId, f.record, std::move(cb)); });
    return r.succeeded() ? std::string() : "save failed: " + r.error;
}

void BM_SaveThroughParse(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.skipReason.empty()) return state.SkipWithError(f.skipReason.c_str());
    for (auto _ : state) {
        // SkipWithError does not leave the loop by itself, hence the return.
        if (const std::string failure = saveThroughParse(f); !failure.empty())
            return state.SkipWithError(failure.c_str());
    }
    state.counters["bodyBytes"] = static_cast<double>(f.record.dump().size());
}
// Wall-clock time, because a save is mostly spent waiting for the server, which CPU time would
// leave out.
BENCHMARK(BM_SaveThroughParse)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveBareCurl(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.skipReason.empty()) return state.SkipWithError(f.skipReason.c_str());
    // Built before the loop, so encoding the body and setting up the handle are not part of the
    // measured time.
    BareCurlSave bare(f);
    for (auto _ : state) {
        if (const std::string failure = bare.save(); !failure.empty())
            return state.SkipWithError(("bare PUT failed: " + failure).c_str());
    }
    state.counters["bodyBytes"] = static_cast<double>(bare.bodyBytes());
}
BENCHMARK(BM_SaveBareCurl)->Unit(benchmark::kMillisecond)->UseRealTime();

double millisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Both saves within each iteration, their order alternating (the server is still busy
// with one save when the next arrives), so that the ratio is not bent by the server
// slowing or speeding between the two runs above.
void BM_SavePaired(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.skipReason.empty()) return state.SkipWithError(f.skipReason.c_str());
    BareCurlSave bare(f);
    double parseTotal = 0;
    double curlTotal = 0;
    bool parseFirst = false;
    // Adds the wall-clock time of one save to the given total and passes on its failure text, so
    // both ways are timed by the same code.
    auto timed = [](double& total, const std::function<std::string()>& save) {
        const auto start = std::chrono::steady_clock::now();
        std::string failure = save();
        total += millisSince(start);
        return failure;
    };
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            // With parseFirst false, turn 0 gives true == false, so curl goes first, and turn 1
            // gives false == false, so Parse follows. With parseFirst true the order is reversed.
            const bool parseNow = (turn == 0) == parseFirst;
            const std::string failure = parseNow ? timed(parseTotal, [&] { return saveThroughParse(f); })
                                                 : timed(curlTotal, [&] { return bare.save(); });
            if (!failure.empty()) return state.SkipWithError(failure.c_str());
        }
        parseFirst = !parseFirst;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["parseMs"] = parseTotal / n;
    state.counters["curlMs"] = curlTotal / n;
    // The iteration count cancels out, so the totals serve directly: 30 ms against 20 ms gives
    // 1.5. The time the library itself reports for this benchmark covers both saves together.
    state.counters["parseOverCurl"] = parseTotal / curlTotal;
}
BENCHMARK(BM_SavePaired)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

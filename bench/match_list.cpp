// The match list as a player meets it: fetching all of the user's matches (100 matches of
// four players, about 200 tile entries each) through the match manager against the local
// backend, beside the same query through the bare REST client in the same run; and the
// reconciliation of 100 fetched records with the device's rows, beside reading them alone.
// The fetch needs the local backend (scripts/backend start, then export what
// scripts/backend env prints); without it those two benchmarks are skipped.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Options.h"
#include "core/DatabaseManager.h"
#include "match/GameManager.h"
#include "match/Parse.h"
#include "match/User.h"
#include "platform/Connectivity.h"
#include "platform/EventBus.h"

namespace {

using Json = nlohmann::json;
constexpr int kMatches = 100;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

struct Online final : platform::Connectivity {
    bool testConnection() override { return true; }
    [[nodiscard]] bool canReportReachability() const override { return false; }
    void addReachabilityListener(ReachabilityListener, platform::Scope*) override {}
};

// Four players, four games, 200 tiles out of the bags; the user is "player0" (Red).
Json fourPlayerMatch(const std::vector<std::string>& ids, std::int64_t lastSaved, int n) {
    static const char* colours[] = {"Red", "Yellow", "Blue", "Green"};
    Json players = Json::object();
    for (int seat = 0; seat < 4; ++seat)
        players[colours[seat]] = {{"username", "player" + std::to_string(seat)},
                                  {"objectId", ids[static_cast<std::size_t>(seat)]},
                                  {"color", colours[seat]},
                                  {"challengeAccepted", true},
                                  {"gameNumberInProgress", 1 + n % 4},
                                  {"deviceType", "ios"},
                                  {"devicePushId", "inst" + std::to_string(seat)},
                                  {"wantsChatMessages", true}};
    Json games = Json::object();
    const int tilesPerGame[] = {60, 55, 50, 35};
    for (int g = 0; g < 4; ++g) {
        Json tileInfo = Json::object();
        for (int t = 0; t < tilesPerGame[g]; ++t) {
            const int key = 1 + (t * 7 + g * 13) % 200;
            const bool onRack = t < 28;
            tileInfo[std::to_string(key)] = {{"rki", onRack ? 1 + t % 7 : 0}, {"apl", !onRack},
                                             {"isz", t % 3 == 0},             {"wdk", false},
                                             {"loc", onRack ? "rack" : "board"}, {"row", onRack ? 0 : 1 + t % 21},
                                             {"col", onRack ? 0 : 1 + (t * 5) % 21}};
        }
        Json game{{"gameOver", g < 3},
                  {"firstTurnPlayer", colours[g]},
                  {"currentPlayerColor", colours[(g + 1) % 4]},
                  {"racksSaved", true},
                  {"tileInfo", tileInfo},
                  {"winners", Json::array()},
                  {"numberOfWordsOnBoard", tilesPerGame[g] / 4},
                  {"endGameMessage", ""}};
        for (int seat = 0; seat < 4; ++seat) game[colours[seat]] = {{"score", 10 * seat + g}, {"winMessageShown", false}};
        games[std::to_string(g + 1)] = game;
    }
    return Json{{"matchCreated", lastSaved},   {"lastSaved", lastSaved},
                {"boardSize", 15},             {"maxGuesses", 999999},
                {"maxDays", 5},                {"matchOver", false},
                {"challengesSent", true},      {"matchType", "turnBasedPlay"},
                {"matchCreatorUsername", "player0"}, {"gameNumberInProgress", 4},
                {"previousMoveWasMadeInGameNo", 1}, {"winners", Json::array()},
                {"inGameChatObjectId", ""},    {"redPlayerObjectId", ids[0]},
                {"yellowPlayerObjectId", ids[1]}, {"bluePlayerObjectId", ids[2]},
                {"greenPlayerObjectId", ids[3]}, {"pushMessage", "player3 played QUIZ and scored 42"},
                {"recentlyPlayedWordScoringZone", "left"}, {"players", players},
                {"games", games}};
}

// A private application: its store in a fresh directory, its clock at the real time, the
// given transport (none: no backend).
struct Device {
    std::filesystem::path root;
    platform::HttpClient* http = nullptr;
    std::unique_ptr<wd::Application> app;

    explicit Device(bool withBackend) {
        static int counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("bench-match-list-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root);
        wd::Options o;
        o.profile = "bench";
        o.documentsDir = root / "documents";
        o.manualClock = o.memorySecrets = o.silentAudio = true;
        wd::Application::Backend backend;
        if (withBackend) {
            auto client = std::make_unique<platform::HttpClient>();
            http = client.get();
            backend.transport = std::move(client);
        }
        backend.connectivity = std::make_unique<Online>();
        std::string error;
        app = wd::Application::create(o, &error, std::move(backend));
        if (app) app->manualClock()->setUnixStart(static_cast<std::int64_t>(std::time(nullptr)));
    }
    ~Device() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Polls until the condition holds, waiting on the sockets between polls.
    void pumpUntil(const std::function<bool()>& done) {
        while (!done()) {
            http->poll();
            if (!done()) http->waitForActivity(platform::Millis{50});
        }
    }
    wd::ParseResponse call(const std::function<void(wd::ParseCallback)>& send) {
        std::optional<wd::ParseResponse> result;
        send([&](const wd::ParseResponse& r) { result = r; });
        pumpUntil([&] { return result.has_value(); });
        return *result;
    }
};

// The four players and their 100 matches on the backend, made once.
struct Backend {
    std::string skipReason;
    std::unique_ptr<Device> device;
    std::string userId, username;
    Json query;

    Backend() {
        if (environment("WD_PARSE_SERVER_URL").empty()) {
            skipReason = "WD_PARSE_SERVER_URL is unset: the local backend is not there (scripts/backend start)";
            return;
        }
        device = std::make_unique<Device>(true);
        if (!device->app) {
            skipReason = "the application did not start";
            return;
        }
        wd::Parse& parse = device->app->parse();
        // The user and a pool of opponents; each match seats the user and three of them and
        // is made by the first of those (the backend limits how many matches one user makes).
        constexpr int kPool = 12;
        std::mt19937_64 random{std::random_device{}()};
        std::vector<std::string> ids, names, tokens;
        for (int seat = 0; seat <= kPool; ++seat) {
            std::ostringstream name;
            name << "list" << seat << "x" << std::hex << random();
            Json user{{"username", name.str()}, {"password", "bench-password"}};
            const auto r = device->call([&](wd::ParseCallback cb) { parse.createUser(user, std::move(cb)); });
            if (!r.succeeded()) {
                skipReason = "sign-up failed: " + r.error;
                return;
            }
            ids.push_back(r.response.value("objectId", ""));
            names.push_back(name.str());
            tokens.push_back(r.response.value("sessionToken", ""));
        }
        static const char* colours[] = {"Red", "Yellow", "Blue", "Green"};
        for (int n = 0; n < kMatches; ++n) {
            std::vector<std::size_t> seats{0};
            for (int k = 0; k < 3; ++k) seats.push_back(1 + static_cast<std::size_t>((n + 4 * k) % kPool));
            std::vector<std::string> seatIds;
            for (const std::size_t s : seats) seatIds.push_back(ids[s]);
            Json record = fourPlayerMatch(seatIds, device->app->clock().unixTime(), n);
            for (int seat = 0; seat < 4; ++seat)
                record["players"][colours[seat]]["username"] = names[seats[static_cast<std::size_t>(seat)]];
            parse.setSessionToken(tokens[seats[1]]);
            const auto r = device->call([&](wd::ParseCallback cb) { parse.createObject("Games", record, std::move(cb)); });
            if (!r.succeeded()) {
                skipReason = "creating a match failed: " + r.error;
                return;
            }
        }
        parse.setSessionToken(tokens[0]);
        userId = ids[0];
        username = names[0];
        wd::User& user = device->app->user();
        user.loggedInUser.objectId = userId;
        user.loggedInUser.username = username;
        Json either = Json::array();
        for (const char* field :
             {"bluePlayerObjectId", "greenPlayerObjectId", "redPlayerObjectId", "yellowPlayerObjectId"})
            either.push_back(Json{{field, userId}});
        query = Json{{"where", Json{{"$or", either}}}, {"limit", 1000}};
    }
};

Backend& backend() {
    static Backend instance;
    return instance;
}

// One fetch of all matches through the manager, to its matchListsWereUpdated.
class ManagerFetch {
public:
    explicit ManagerFetch(Backend& b) : b_(b), app_(*b.device->app) {
        listener_ = app_.eventBus().addEventListener(wd::GameManager::matchListsWereUpdated,
                                                     [this](const platform::Event&) { ++updates_; });
    }
    ~ManagerFetch() { app_.eventBus().removeEventListener(listener_); }
    ManagerFetch(const ManagerFetch&) = delete;
    ManagerFetch& operator=(const ManagerFetch&) = delete;

    void operator()() {
        // Each run is a fresh fetch: the three-second debounce is for the player's taps.
        app_.databaseManager().userDefaultsRemoveValueWithKey(wd::userDefaultKeys::allMatchesFetchedTimeStamp);
        const int before = updates_;
        app_.gameManager().fetchAllMatchesWithProgressHUD(false);
        b_.device->pumpUntil([&] { return updates_ > before; });
    }

private:
    Backend& b_;
    wd::Application& app_;
    int updates_ = 0;
    platform::ListenerId listener_ = 0;
};

void BM_FetchAllMatchesThroughTheManager(benchmark::State& state) {
    Backend& b = backend();
    if (!b.skipReason.empty()) return state.SkipWithError(b.skipReason.c_str());
    wd::Application& app = *b.device->app;
    ManagerFetch fetch(b);
    // The device's first fetch makes a row for every match; the loop measures the later ones.
    static double firstFetchMs = 0;
    if (firstFetchMs == 0) {
        const auto start = std::chrono::steady_clock::now();
        fetch();
        firstFetchMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    for (auto _ : state) fetch();
    state.counters["firstFetchMs"] = firstFetchMs;
    if (app.gameManager().listOfMatches.size() != static_cast<std::size_t>(kMatches))
        return state.SkipWithError("the list does not hold the 100 matches");
    state.counters["matches"] = static_cast<double>(app.gameManager().listOfMatches.size());
}
BENCHMARK(BM_FetchAllMatchesThroughTheManager)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same query through the REST client, nothing read from the answer (and nothing copied):
// the number of results, or none when it failed.
std::optional<std::size_t> bareQuery(Backend& b) {
    std::optional<std::size_t> results;
    bool answered = false;
    b.device->app->parse().getObjects("Games", b.query, [&](const wd::ParseResponse& r) {
        answered = true;
        if (r.succeeded()) results = r.results.size();
    });
    b.device->pumpUntil([&] { return answered; });
    return results;
}

// The reference.
void BM_FetchAllMatchesBareQuery(benchmark::State& state) {
    Backend& b = backend();
    if (!b.skipReason.empty()) return state.SkipWithError(b.skipReason.c_str());
    std::optional<std::size_t> results;
    for (auto _ : state) {
        results = bareQuery(b);
        if (!results) return state.SkipWithError("the query failed");
    }
    state.counters["matches"] = static_cast<double>(*results);
}
BENCHMARK(BM_FetchAllMatchesBareQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both within each iteration, their order alternating, so that the ratio is not bent by the
// server or the machine slowing between two separate runs.
void BM_FetchAllMatchesPaired(benchmark::State& state) {
    Backend& b = backend();
    if (!b.skipReason.empty()) return state.SkipWithError(b.skipReason.c_str());
    ManagerFetch manager(b);
    const auto bare = [&] { bareQuery(b); };
    manager();  // the rows exist from here on
    double managerMs = 0, bareMs = 0;
    int n = 0;
    const auto timed = [](const std::function<void()>& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        if (n++ % 2 == 0) {
            managerMs += timed([&] { manager(); });
            bareMs += timed(bare);
        } else {
            bareMs += timed(bare);
            managerMs += timed([&] { manager(); });
        }
    }
    state.counters["managerMs"] = managerMs / n;
    state.counters["bareQueryMs"] = bareMs / n;
    state.counters["ratio"] = managerMs / bareMs;
}
BENCHMARK(BM_FetchAllMatchesPaired)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100 fetched records as the backend answers them, for the reconciliation alone.
std::vector<Json> fetchedRecords() {
    const std::vector<std::string> ids{"u0", "u1", "u2", "u3"};
    std::vector<Json> records;
    for (int n = 0; n < kMatches; ++n) {
        Json r = fourPlayerMatch(ids, 1'700'000'000, n);
        r["objectId"] = "m" + std::to_string(n);
        r["revision"] = n;
        records.push_back(std::move(r));
    }
    return records;
}

void reconcile(wd::GameManager& manager, const std::vector<Json>& records, const std::string& idSuffix) {
    for (const Json& r : records) {
        auto match = wd::MatchState::fromJson(r);
        *match->objectId += idSuffix;
        manager.syncMatchMetaDataWithMatchState(*match);
        manager.listOfMatches[*match->objectId] = std::move(*match);
    }
}

// The first fetch on a device: every match gets its row (one write each).
void BM_ReconcileOneHundredNewMatches(benchmark::State& state) {
    Device device(false);
    wd::GameManager& manager = device.app->gameManager();
    device.app->user().loggedInUser.objectId = "u0";
    device.app->user().loggedInUser.username = "player0";
    const std::vector<Json> records = fetchedRecords();
    int run = 0;
    for (auto _ : state) reconcile(manager, records, "-" + std::to_string(run++));
    state.counters["matches"] = kMatches;
}
BENCHMARK(BM_ReconcileOneHundredNewMatches)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every later fetch: the rows are there and agree, so they are only read.
void BM_ReconcileOneHundredKnownMatches(benchmark::State& state) {
    Device device(false);
    wd::GameManager& manager = device.app->gameManager();
    device.app->user().loggedInUser.objectId = "u0";
    device.app->user().loggedInUser.username = "player0";
    const std::vector<Json> records = fetchedRecords();
    reconcile(manager, records, "");
    for (auto _ : state) reconcile(manager, records, "");
    state.counters["matches"] = kMatches;
}
BENCHMARK(BM_ReconcileOneHundredKnownMatches)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: reading the same records into matches, no row asked or written.
void BM_ReadOneHundredMatches(benchmark::State& state) {
    const std::vector<Json> records = fetchedRecords();
    std::map<std::string, wd::MatchState> list;
    for (auto _ : state) {
        for (const Json& r : records) {
            auto match = wd::MatchState::fromJson(r);
            list[*match->objectId] = std::move(*match);
        }
    }
    state.counters["matches"] = kMatches;
}
BENCHMARK(BM_ReadOneHundredMatches)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

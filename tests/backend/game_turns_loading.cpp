// A word move saved by one player's device on the local Parse Server is fetched by the
// other player's game screen, which lays it out and replays it tile by tile (scripts/backend
// start, then eval "$(scripts/backend env)").
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "core/LocalizedStrings.h"
#include "game/screen/GameSceneLoading.h"
#include "platform/Timers.h"
#include "support/BackendAccounts.h"
#include "support/BackendDevice.h"
#include "support/GatedTransport.h"
#include "support/MatchManagers.h"
#include "support/OnlineMatchRecord.h"
#include "support/TurnHostFake.h"

using platform::Millis;
using wd::MatchState;
using wdtest::Account;
using wdtest::BackendAccounts;
using wdtest::BackendClient;
using wdtest::BackendConfig;

namespace {

using Device = wdtest::BackendDevice;
using wdtest::pumpUntil;

// Builds the saved form of a tile that already lies on the board. Every call returns a new object,
// so the two tiles of the move do not share a position.
std::shared_ptr<wd::TileSaveFields> onBoard(int row, int col) {
    auto t = std::make_shared<wd::TileSaveFields>();
    t->location = "board";
    t->alreadyPlayed = true;
    t->row = row;
    t->col = col;
    return t;
}

TEST(LoadingFromBackend, AMoveSavedByOneDeviceIsLaidOutAndReplayedByTheOther) {
    const auto config = BackendConfig::fromEnvironment();
    if (!config) GTEST_SKIP() << "no local backend: run scripts/backend start and eval \"$(scripts/backend env)\"";
    BackendClient client(*config);
    BackendAccounts accounts(client);
    const Account ann = accounts.signUp("ann");
    const Account bob = accounts.signUp("bob");
    Device annDevice(accounts, ann), bobDevice(accounts, bob);

    // Ann creates the match on a 7 × 7 board.
    auto created = std::make_shared<MatchState>(wdtest::newOnlineMatch(
        annDevice.m.app->clock(), {ann.username, ann.id}, {bob.username, bob.id}));
    std::string id;
    annDevice.games().createNewOnlineMatchWithMatchState(created, [&](const std::string& made) { id = made; });
    // The id alone is not enough: waiting for idle as well lets any request that follows the
    // creation finish before bob fetches the match.
    ASSERT_TRUE(pumpUntil({&annDevice}, [&] { return !id.empty() && annDevice.idle(); }));

    // Bob's screen shows the match as it was before ann's move.
    std::optional<MatchState> bobsFirst;
    bobDevice.games().fetchAndReturnMatchWithNoAction(id, [&](const MatchState& m) { bobsFirst = m; });
    ASSERT_TRUE(pumpUntil({&bobDevice}, [&] { return bobsFirst.has_value(); }));
    wdtest::MoveFixture f(7, {{wd::blue, ann.username}, {wd::red, bob.username}}, wd::blue, wd::turnBasedPlay);
    // The fixture and its board must hold the same match object. It is a copy of what bob fetched
    // before the move, so the later refresh has an older state to bring up to date.
    f.match = std::make_shared<MatchState>(*bobsFirst);
    f.board->setLoadedMatchState(f.match);
    wdtest::FakeTurnHost host(f);
    host.username = bob.username;
    wd::LocalizedStrings strings(std::filesystem::path(WD_SOURCE_DIR) / "resources" / "strings.json", "en_GB");
    // These timers run on the fixture's clock, so nothing in the replay moves until the test
    // advances that clock and calls update().
    platform::TimerService timers(f.clock);
    wd::GameSceneLoading loading({host, strings, timers});
    loading.matchOpened();

    // Ann lays two tiles at the centre and saves the move.
    auto move = std::make_shared<MatchState>(*created);
    // The keys are the tile numbers used in the save below, and the values are their places in the
    // replay: tile 1 goes first, tile 2 second. The same indexes are expected on bob's screen at
    // the end.
    move->recentlyPlayedTileKeyArrayWithAnimationIndex = std::map<std::string, int>{{"1", 1}, {"2", 2}};
    move->recentlyPlayedWordScoringZone = "none";
    move->previousMoveWasMadeInGameNo = 1;
    move->lastMoveKind = wd::MoveKind::played;
    move->pushMessage = ann.username + " played AA";
    // The turn passes to Red, bob's colour. The last check looks for this value in his match,
    // which shows that the saved state reached it.
    move->games["1"].currentPlayerColor = wd::red;
    // Having a value means the save was answered; the value itself tells whether it succeeded. The
    // two are checked separately, so a refused save is not mistaken for a timeout.
    std::optional<bool> saved;
    annDevice.games().updateMatchWithAllLetterTilesForMatchState({{1, onBoard(7, 7)}, {2, onBoard(7, 8)}}, move, false,
                                                                 [&](bool s) { saved = s; });
    ASSERT_TRUE(pumpUntil({&annDevice}, [&] { return saved.has_value() && annDevice.idle(); }));
    ASSERT_TRUE(*saved);

    // The push makes bob's screen refresh: it fetches the record from the backend.
    loading.refreshVisibleGameBoard();
    // The fake host only records the fetch that the screen asks for. The test then makes the real
    // request through bob's device and hands the result to the recorded callback, which continues
    // the refresh.
    ASSERT_EQ(host.fetches.size(), 1U);
    std::optional<MatchState> fetched;
    bobDevice.games().fetchAndReturnMatchWithNoAction(id, [&](const MatchState& m) { fetched = m; });
    ASSERT_TRUE(pumpUntil({&bobDevice}, [&] { return fetched.has_value(); }));
    host.fetches[0].callback(*fetched);

    EXPECT_EQ(f.board->boardTile(7, 7)->letterTile, host.all[1]);
    EXPECT_EQ(f.board->boardTile(7, 8)->letterTile, host.all[2]);
    EXPECT_FALSE(host.screen[1].visible) << "each tile waits for its turn";
    EXPECT_EQ(host.banners.size(), 1U);
    EXPECT_EQ(host.banners[0].first, ann.username + " played AA");
    // The 700 ms pass in steps of 1 ms with an update after each, so timers come due one after
    // another as in a running game instead of all in a single jump.
    for (int i = 0; i < 700; ++i) {
        f.clock.advance(Millis{1});
        timers.update();
    }
    EXPECT_TRUE(host.screen[1].animated);
    EXPECT_EQ(host.screen[1].animationIndex, 1);
    EXPECT_EQ(host.screen[2].animationIndex, 2);
    EXPECT_EQ(f.match->games.at("1").currentPlayerColor, wd::red);
}

}  // namespace

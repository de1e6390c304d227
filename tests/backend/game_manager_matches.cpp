// The match manager against the real local Parse Server (scripts/backend start, then
// eval "$(scripts/backend env)"): a match is created, saved and fetched; declining,
// resigning and the last leaver's deletion; two devices saving from the same copy, where one
// lands and the other ends up showing it; an expiry the server refuses before the deadline
// by its own clock and accepts after it.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/AppState.h"
#include "platform/EventBus.h"
#include "support/BackendAccounts.h"
#include "support/BackendDevice.h"
#include "support/GatedTransport.h"
#include "support/MatchManagers.h"

using Json = nlohmann::json;
using platform::Millis;
using wd::MatchState;
using wd::testing::GatedTransport;
using wdtest::Account;
using wdtest::BackendAccounts;
using wdtest::BackendClient;
using wdtest::BackendConfig;

namespace {

// One player's device, which also keeps what its game screen was told to show instead.
struct Device : wdtest::BackendDevice {
    // Empty until the first event that carries a match; a later one replaces it.
    std::optional<MatchState> shown;

    // Listens from construction on. The listener captures this, so a Device has to stay where it
    // was built: a copy or a moved one would leave the listener writing to the old object.
    Device(const BackendAccounts& accounts, const Account& account) : BackendDevice(accounts, account) {
        m.app->eventBus().addEventListener(wd::GameManager::loadNewMatchFromPlayNowButton,
                                           [this](const platform::Event& e) {
                                               // An event without a matchState leaves shown as it
                                               // was.
                                               if (const auto* match = e.get<MatchState>("matchState")) shown = *match;
                                           });
    }
};

using wdtest::pumpUntil;

// Gives every test its own client and accounts, and wraps the manager's callback-style calls as
// plain functions that pump the device until the answer is in. Tests then compare two views: what
// a device holds in listOfMatches, and what the server returns when asked directly.
class MatchesOnBackend : public ::testing::Test {
protected:
    // Without backend settings in the environment the tests are skipped and do not fail. A skip in
    // SetUp also keeps the test body from running, so no test meets the null client.
    void SetUp() override {
        const auto config = BackendConfig::fromEnvironment();
        if (!config) GTEST_SKIP() << "no local backend: run scripts/backend start and eval \"$(scripts/backend env)\"";
        client = std::make_unique<BackendClient>(*config);
        accounts = std::make_unique<BackendAccounts>(*client);
    }
    // Asks the server past any device, with the reader's own session. The answer therefore shows
    // what that player may read and not what a device remembers.
    Json stored(const Account& reader, const std::string& id) { return client->get("classes/Games/" + id, reader.token).body; }
    Json userRecord(const Account& a) { return accounts->userRecord(a); }

    // A match as the new-match screen builds it, created through the manager.
    std::string create(Device& creator, const std::vector<std::pair<std::string, const Account*>>& seats) {
        // The map sorts by color, so the order of the seats is lost in it. Creator and first
        // player are therefore taken from seats.front(): {{"Blue", &ann}, {"Red", &bob}} makes ann
        // both.
        std::map<std::string, wd::MatchPlayer> players;
        for (const auto& [color, a] : seats) {
            wd::MatchPlayer p;
            p.username = a->username;
            p.objectId = a->id;
            p.color = color;
            p.deviceType = "ios";
            p.devicePushId = "simulator";
            p.wantsChatMessages = true;
            players[color] = p;
        }
        wd::MatchOptions options;
        options.firstTurnPlayerColor = seats.front().first;
        options.matchType = wd::turnBasedPlay;
        options.matchCreatorUsername = seats.front().second->username;
        auto match = std::make_shared<MatchState>(MatchState::newWithPlayersAndOptions(
            players, options, creator.m.app->clock(), seats.front().second->username));
        std::string id;
        creator.games().createNewOnlineMatchWithMatchState(match, [&](const std::string& made) { id = made; });
        // The id comes through the callback, but the device may still have requests under way.
        // Waiting for idle as well lets a test read the related records straight afterwards. The
        // check is not fatal because the function returns a value.
        EXPECT_TRUE(pumpUntil({&creator}, [&] { return !id.empty() && creator.idle(); }));
        creator.games().listOfMatches[id] = *match;
        return id;
    }
    // Pumps until the match arrives or the device falls idle, so a fetch that yields nothing ends
    // with nullopt instead of using up the whole wait. Callers that dereference the result at once
    // count on a match that exists and that the player may read.
    std::optional<MatchState> fetch(Device& d, const std::string& id) {
        std::optional<MatchState> got;
        d.games().fetchAndReturnMatchWithNoAction(id, [&](const MatchState& m) { got = m; });
        EXPECT_TRUE(pumpUntil({&d}, [&] { return got.has_value() || d.idle(); }));
        return got;
    }
    // Saves without letter tiles. False means that the save was refused or that its callback never
    // came; in the second case the expectation fails as well.
    bool save(Device& d, const std::shared_ptr<MatchState>& match) {
        std::optional<bool> saved;
        d.games().updateMatchWithAllLetterTilesForMatchState({}, match, false, [&](bool s) { saved = s; });
        EXPECT_TRUE(pumpUntil({&d}, [&] { return saved.has_value() && d.idle(); }));
        return saved.value_or(false);
    }

    // accounts is built from client, so client is declared first and destroyed last.
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<BackendAccounts> accounts;
};

TEST_F(MatchesOnBackend, AMatchIsCreatedSavedAndFetchedByTheOtherPlayer) {
    const Account ann = accounts->signUp("ann");
    const Account bob = accounts->signUp("bob");
    Device annDevice(*accounts, ann), bobDevice(*accounts, bob);
    const std::string id = create(annDevice, {{"Blue", &ann}, {"Red", &bob}});
    ASSERT_FALSE(id.empty());
    const Json created = stored(ann, id);
    EXPECT_EQ(created.value("revision", -1), 0);
    ASSERT_TRUE(created.contains("inGameChatObjectId"));
    // Read with bob's token: the chat record created along with the match must be open to the
    // other player too.
    EXPECT_EQ(client->get("classes/InGameChat/" + created["inGameChatObjectId"].get<std::string>(), bob.token).status, 200);
    EXPECT_EQ(userRecord(ann)["recentlyPlayed"], Json::array({bob.id}));

    // Copies the listed match, so the move is made on a separate object and not on the list's
    // entry.
    auto match = std::make_shared<MatchState>(annDevice.games().listOfMatches.at(id));
    match->games["1"].currentPlayerColor = wd::red;
    match->games["1"].numberOfWordsOnBoard = 1;
    match->pushMessage = ann.username + " played CAT and scored 5";
    match->lastMoveKind = wd::MoveKind::played;
    ASSERT_TRUE(save(annDevice, match));
    // The manager writes the new revision into the object it was given. The count goes from 0 at
    // creation to 1 after the first save, and the server's record and bob's fetched copy must
    // agree with it.
    EXPECT_EQ(match->revision, 1);
    EXPECT_EQ(stored(ann, id).value("revision", -1), 1);

    bobDevice.games().fetchAllMatchesWithProgressHUD(false);
    ASSERT_TRUE(pumpUntil({&bobDevice}, [&] { return bobDevice.idle() && bobDevice.games().listOfMatches.contains(id); }));
    const MatchState& seen = bobDevice.games().listOfMatches.at(id);
    EXPECT_EQ(seen.games.at("1").currentPlayerColor, wd::red);
    EXPECT_EQ(seen.lastMoveKind, wd::MoveKind::played);
    EXPECT_EQ(seen.revision, 1);
}

TEST_F(MatchesOnBackend, OfTwoDevicesSavingFromTheSameCopyOneLandsAndTheOtherShowsIt) {
    const Account ann = accounts->signUp("ann");
    const Account bob = accounts->signUp("bob");
    Device annDevice(*accounts, ann), bobDevice(*accounts, bob);
    const std::string id = create(annDevice, {{"Blue", &ann}, {"Red", &bob}});
    // Tells bob's device that this match is the one it has open. The test later expects the device
    // to be told to show the match again.
    bobDevice.m.app->appState().currentlyLoadedMatchObjectId = id;
    // Both copies are taken before either player saves, so both start from the same revision.
    auto annsCopy = std::make_shared<MatchState>(*fetch(annDevice, id));
    auto bobsCopy = std::make_shared<MatchState>(*fetch(bobDevice, id));

    annsCopy->pushMessage = "ann's move";
    bobsCopy->pushMessage = "bob's move";
    // Holding the writes makes the two saves overlap for certain: each device has its write ready
    // before either one reaches the server. Without this, bob might save after learning of ann's
    // move, and nothing would collide.
    annDevice.transport.holdWrites = bobDevice.transport.holdWrites = true;
    std::optional<bool> annSaved, bobSaved;
    annDevice.games().updateMatchState(annsCopy, false, [&](bool s) { annSaved = s; });
    bobDevice.games().updateMatchState(bobsCopy, false, [&](bool s) { bobSaved = s; });
    ASSERT_TRUE(pumpUntil({&annDevice, &bobDevice},
                          [&] { return annDevice.transport.heldWrites() == 1 && bobDevice.transport.heldWrites() == 1; }));
    // Ann's write goes first and is answered before bob's is released, which settles who wins.
    annDevice.transport.releaseWrites();
    ASSERT_TRUE(pumpUntil({&annDevice}, [&] { return annSaved.has_value(); }));
    bobDevice.transport.releaseWrites();
    // The refusal alone is not the end: bob's device must also receive the match to show and
    // finish its requests before the checks below make sense.
    ASSERT_TRUE(pumpUntil({&annDevice, &bobDevice},
                          [&] { return bobSaved.has_value() && bobDevice.shown.has_value() && bobDevice.idle(); }));

    EXPECT_TRUE(*annSaved);
    EXPECT_FALSE(*bobSaved) << "refused: it was made from the copy ann's save replaced";
    EXPECT_EQ(stored(ann, id).value("pushMessage", ""), "ann's move") << "the newer save is not erased";
    EXPECT_EQ(bobDevice.shown->pushMessage, "ann's move") << "bob's screen shows the match as it stands";
    EXPECT_EQ(bobDevice.games().listOfMatches.at(id).pushMessage, "ann's move");

    // Bob's next save, from what he was shown, lands.
    auto next = std::make_shared<MatchState>(*bobDevice.shown);
    next->pushMessage = "bob's second try";
    std::optional<bool> again;
    bobDevice.games().updateMatchState(next, false, [&](bool s) { again = s; });
    ASSERT_TRUE(pumpUntil({&bobDevice}, [&] { return again.has_value() && bobDevice.idle(); }));
    EXPECT_TRUE(*again);
    // Ann's save made it 1, bob's refused save did not count, and his second try makes it 2.
    EXPECT_EQ(stored(ann, id).value("revision", -1), 2);
}

TEST_F(MatchesOnBackend, ADeclineEndsTheMatchWithoutAWinner) {
    const Account ann = accounts->signUp("ann");
    const Account bob = accounts->signUp("bob");
    Device annDevice(*accounts, ann), bobDevice(*accounts, bob);
    const std::string id = create(annDevice, {{"Blue", &ann}, {"Red", &bob}});
    std::optional<int> row;
    bobDevice.games().matchWasDeletedWithObjectIdFromRowIndex = [&](const std::string&, int r) { row = r; };
    // The 2 is a row index, which must come back unchanged in the callback set above.
    bobDevice.games().declineInvitationToPlayMatchWithObjectId(id, 2);
    ASSERT_TRUE(pumpUntil({&bobDevice}, [&] { return row.has_value() && bobDevice.idle(); }));
    EXPECT_EQ(row, 2);
    const Json record = stored(ann, id);
    // Declining empties the seat but keeps its field: the id becomes an empty string.
    EXPECT_EQ(record["redPlayerObjectId"], "");
    EXPECT_EQ(record["matchOver"], true);
    EXPECT_EQ(record["winners"], Json::array());
    EXPECT_EQ(record["lastMoveKind"], "declined");
    EXPECT_EQ(client->get("classes/Games/" + id, bob.token).status, 404) << "bob no longer reads it";
    // A missing counter reads as 0. The match is over, yet ann gains no win from it.
    EXPECT_EQ(userRecord(ann).value("wins", 0), 0);
}

TEST_F(MatchesOnBackend, AResignationGivesTheWinAndTheLastLeaverDeletesTheMatch) {
    const Account ann = accounts->signUp("ann");
    const Account bob = accounts->signUp("bob");
    Device annDevice(*accounts, ann), bobDevice(*accounts, bob);
    const std::string id = create(annDevice, {{"Blue", &ann}, {"Red", &bob}});
    const MatchState bobs = *fetch(bobDevice, id);
    bobDevice.games().resignFromMatchWithMatchStateAndProgressHUD(bobs, true);
    // Bob's own list must lose the match, while the record stays on the server for ann.
    ASSERT_TRUE(pumpUntil({&bobDevice}, [&] { return !bobDevice.games().listOfMatches.contains(id) && bobDevice.idle(); }));
    const Json record = stored(ann, id);
    EXPECT_EQ(record["matchOver"], true);
    // Winners are stored by username, whereas the seats hold object ids.
    EXPECT_EQ(record["winners"], Json::array({ann.username}));
    EXPECT_EQ(record["lastMoveKind"], "resigned");
    EXPECT_EQ(userRecord(ann).value("wins", 0), 1);
    EXPECT_EQ(userRecord(bob).value("resigns", 0), 1);

    // Ann, the last player, deletes the finished match from her list.
    ASSERT_TRUE(fetch(annDevice, id));
    // No row index is passed, as the call does not come from a row on screen.
    annDevice.games().deleteMatchWithObjectIdFromRowIndexAndRemovePlayer(id, std::nullopt, false, false);
    ASSERT_TRUE(pumpUntil({&annDevice}, [&] { return !annDevice.games().listOfMatches.contains(id) && annDevice.idle(); }));
    EXPECT_EQ(client->get("classes/Games/" + id, ann.token).status, 404);
}

TEST_F(MatchesOnBackend, AnExpiryIsRefusedBeforeTheServersDeadlineAndAcceptedAfterIt) {
    if (!client->hasMasterKey()) GTEST_SKIP() << "WD_BACKEND_MASTER_KEY_FILE is not set (scripts/backend env)";
    const Account ann = accounts->signUp("ann");
    const Account bob = accounts->signUp("bob");
    Device annDevice(*accounts, ann);
    const std::string id = create(annDevice, {{"Blue", &ann}, {"Red", &bob}});
    // Ann moved; bob, invited, never accepted. Ann's copy says the move was six days ago:
    // the client's clock alone would expire him.
    auto match = std::make_shared<MatchState>(annDevice.games().listOfMatches.at(id));
    // Passes the turn to bob's color. Saving it makes this the first of the PUT requests counted
    // below.
    match->games["1"].currentPlayerColor = wd::red;
    ASSERT_TRUE(save(annDevice, match));
    Json old = stored(ann, id);
    // Goes through the test's client and not through ann's device, so the device's transport does
    // not count it. It moves lastSaved back by 6 * 86400 = 518400 seconds, which is six days, and
    // sends along the revision just read.
    ASSERT_EQ(client->put("classes/Games/" + id,
                          {{"lastSaved", old["lastSaved"].get<std::int64_t>() - 6 * 86400}, {"revision", old["revision"]}},
                          ann.token)
                  .status,
              200);

    annDevice.games().fetchAllMatchesWithProgressHUD(false);
    ASSERT_TRUE(pumpUntil({&annDevice}, [&] {
        // The second PUT is the expiry that ann's device tries. Waiting for it shows that the
        // attempt was made, so the unchanged seat below means a refusal and not that nothing
        // happened.
        return annDevice.idle() && annDevice.transport.count("PUT " + client->config().serverUrl + "/classes/Games/" + id) == 2;
    }));
    EXPECT_EQ(stored(ann, id)["redPlayerObjectId"], bob.id) << "refused: by the server's clock the turn is young";
    EXPECT_TRUE(annDevice.games().listOfMatches.at(id).players.contains(wd::red));
    EXPECT_EQ(userRecord(bob).value("autoResigns", 0), 0);

    // Ages the turn by the same six days for the server as well, so that the next attempt can
    // succeed.
    ASSERT_TRUE(accounts->ageTurn(id, 6 * 86400));
    annDevice.m.wait(Millis{4000});  // past the three-second limits of the fetch and the expiry
    annDevice.games().fetchAllMatchesWithProgressHUD(false);
    ASSERT_TRUE(pumpUntil({&annDevice}, [&] {
        // The third PUT is the repeated expiry.
        return annDevice.idle() && annDevice.transport.count("PUT " + client->config().serverUrl + "/classes/Games/" + id) == 3;
    }));
    const Json record = stored(ann, id);
    EXPECT_EQ(record["redPlayerObjectId"], "");
    EXPECT_EQ(record["matchOver"], true);
    EXPECT_EQ(record["lastMoveKind"], "expired");
    // Asks the server again on each round, because bob's counter sits in his user record and may
    // change later than the match does.
    ASSERT_TRUE(pumpUntil({&annDevice}, [&] { return userRecord(bob).value("autoResigns", 0) == 1; }));
    EXPECT_TRUE(annDevice.games().listOfMatches.at(id).matchOver);
}

}  // namespace

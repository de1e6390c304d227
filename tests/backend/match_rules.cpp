// The rules the server keeps for a match record, over plain HTTP against the local backend:
// the stale-copy refusal, the turn's start by the server's clock with the expiries it allows,
// and statistics counted against the match they are for.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/BackendAccounts.h"

using Json = nlohmann::json;
using wdtest::Account;
using wdtest::BackendAccounts;
using wdtest::BackendClient;
using wdtest::BackendConfig;
using wdtest::BackendMatch;
using wdtest::BackendReply;

namespace {

// The limit in seconds, 5 * 86400 = 432000, that these tests expect for matches made by
// createMatch. The ageing cases sit just below and just above it.
constexpr long long fiveDays = 5 * 86400;

// These tests build their records and choose the session token of each request themselves, so one
// test can act as both players and send outdated or malformed copies.
class MatchRules : public ::testing::Test {
protected:
    void SetUp() override {
        const auto config = BackendConfig::fromEnvironment();
        if (!config) GTEST_SKIP() << "no local backend: run scripts/backend start and eval \"$(scripts/backend env)\"";
        client = std::make_unique<BackendClient>(*config);
        accounts = std::make_unique<BackendAccounts>(*client);
    }

    void needMasterKey() {
        if (!client->hasMasterKey()) GTEST_SKIP() << "WD_BACKEND_MASTER_KEY_FILE is not set (scripts/backend env)";
    }

    Json fetch(const Account& a, const std::string& id) { return client->get("classes/Games/" + id, a.token).body; }
    Json user(const Account& a) { return client->get("users/" + a.id, a.token).body; }

    // The player to move of game 1 passes it on.
    static Json turnTo(const std::string& color) { return {{"games", {{"1", {{"currentPlayerColor", color}}}}}}; }
    // Keys of b win over those of a, and a nested object is replaced whole, not merged. a is taken
    // by value, so the caller's object stays as it was.
    static Json with(Json a, const Json& b) {
        a.update(b);
        return a;
    }

    std::unique_ptr<BackendClient> client;
    std::unique_ptr<BackendAccounts> accounts;
};

// value() throws on anything but an object, so other bodies are caught first. Zero means that no
// error code was given.
int code(const BackendReply& r) { return r.body.is_object() ? r.body.value("code", 0) : 0; }

TEST_F(MatchRules, ASaveFromAStaleCopyIsRefusedAndTheNewerMoveStays) {
    const Account ann = accounts->signUp("ann");
    const Account bob = accounts->signUp("bob");
    BackendMatch annsCopy = accounts->createMatch({{"Blue", &ann}, {"Red", &bob}});
    EXPECT_EQ(annsCopy.record.value("revision", -1), 0) << "a new match starts at revision 0";
    // Both copies start at revision 0. Ann's save raises the server and her copy to 1, while this
    // one stays at 0 and so becomes the stale copy.
    BackendMatch bobsCopy = annsCopy;

    ASSERT_EQ(accounts->save(ann, annsCopy, with(turnTo("Red"), {{"pushMessage", "ann played CAT"}})).status, 200);
    EXPECT_EQ(annsCopy.record.value("revision", -1), 1);

    const BackendReply refused = accounts->save(bob, bobsCopy, {{"pushMessage", "bob's stale refresh"}});
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(code(refused), 4090);
    EXPECT_EQ(refused.body.value("error", ""), "This match was changed by another player.");
    EXPECT_EQ(fetch(bob, annsCopy.id).value("pushMessage", ""), "ann played CAT") << "the newer move stays";

    // Fetched again, bob's copy saves.
    bobsCopy.record = fetch(bob, annsCopy.id);
    ASSERT_EQ(accounts->save(bob, bobsCopy, with(turnTo("Blue"), {{"pushMessage", "bob played DOG"}})).status, 200);
    EXPECT_EQ(bobsCopy.record.value("revision", -1), 2);

    struct Case {
        const char* what;
        Json body;
        int code;
    };
    // Two saves have landed, so the server stands at 2. A revision that is missing or is text
    // gives 142, even "2", which names the right number. Both 1 and 9 give 4090: the sent number
    // must equal the stored one, and a higher one is no better than a lower one.
    for (const Case& c : std::vector<Case>{{"no revision", {{"pushMessage", "x"}}, 142},
                                           {"a revision as text", {{"revision", "2"}, {"pushMessage", "x"}}, 142},
                                           {"a copy from the future", {{"revision", 9}, {"pushMessage", "x"}}, 4090},
                                           {"an old copy", {{"revision", 1}, {"pushMessage", "x"}}, 4090}}) {
        const BackendReply r = client->put("classes/Games/" + annsCopy.id, c.body, ann.token);
        EXPECT_EQ(r.status, 400) << c.what;
        EXPECT_EQ(code(r), c.code) << c.what << ": " << r.text;
    }
    EXPECT_EQ(fetch(ann, annsCopy.id).value("revision", -1), 2) << "refused saves leave the revision";
}

TEST_F(MatchRules, OfManySavesFromOneCopyExactlyOneLands) {
    const Account ann = accounts->signUp("ann");
    const Account bob = accounts->signUp("bob");
    const BackendMatch m = accounts->createMatch({{"Blue", &ann}, {"Red", &bob}});
    std::atomic<int> landed{0}, stale{0};
    std::vector<std::thread> savers;
    // Six savers send revision 0 at about the same time. The first to land makes it 1, so the
    // other five no longer match and get 4090. This holds only if the server compares and writes
    // in one step; otherwise two savers could both see 0 and land.
    for (int i = 0; i < 6; ++i) {
        savers.emplace_back([&, i] {
            BackendClient own(client->config());
            const Account& who = i % 2 ? bob : ann;
            const BackendReply r =
                own.put("classes/Games/" + m.id, {{"revision", 0}, {"pushMessage", "save " + std::to_string(i)}}, who.token);
            if (r.status == 200) ++landed;
            if (code(r) == 4090) ++stale;
        });
    }
    for (auto& t : savers) t.join();
    // Together the counts make six, so no saver failed for another reason. They are read after the
    // joins, when no thread can still change them.
    EXPECT_EQ(landed.load(), 1);
    EXPECT_EQ(stale.load(), 5);
    EXPECT_EQ(fetch(ann, m.id).value("revision", -1), 1);
}

TEST_F(MatchRules, ARecordWithoutARevisionCountsAsRevisionZero) {
    needMasterKey();
    const Account ann = accounts->signUp("ann");
    const Account bob = accounts->signUp("bob");
    const BackendMatch m = accounts->createMatch({{"Blue", &ann}, {"Red", &bob}});
    // The master request takes the field out of the record. Revision 1 is then refused and 0
    // accepted, and that save stores 0 + 1 = 1, so the field is back afterwards.
    ASSERT_EQ(client->asMaster("PUT", "classes/Games/" + m.id, {{"revision", {{"__op", "Delete"}}}}).status, 200);
    ASSERT_FALSE(fetch(ann, m.id).contains("revision"));
    EXPECT_EQ(client->put("classes/Games/" + m.id, {{"revision", 1}, {"pushMessage", "x"}}, ann.token).status, 400);
    const BackendReply saved = client->put("classes/Games/" + m.id, {{"revision", 0}, {"pushMessage", "x"}}, ann.token);
    EXPECT_EQ(saved.status, 200) << saved.text;
    EXPECT_EQ(fetch(ann, m.id).value("revision", -1), 1);
}

TEST_F(MatchRules, TheTurnStartIsTheServersAndMovesOnOnlyWithThePlayerToMove) {
    const Account ann = accounts->signUp("ann");
    const Account bob = accounts->signUp("bob");
    BackendMatch m = accounts->createMatch({{"Blue", &ann}, {"Red", &bob}});
    const Json started = m.record["turnStartedAt"];
    ASSERT_EQ(started.value("__type", ""), "Date") << m.record.dump();

    const Json planted{{"__type", "Date"}, {"iso", "2000-01-01T00:00:00.000Z"}};
    ASSERT_EQ(accounts->save(bob, m, {{"turnStartedAt", planted}, {"pushMessage", "chat only"}}).status, 200);
    EXPECT_EQ(m.record["turnStartedAt"], started) << "a sent stamp is ignored and the turn did not change";

    // The stamps count in milliseconds. Without a pause the new turn could start in the same
    // millisecond as the old one, and the stamps would be equal.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(accounts->save(ann, m, turnTo("Red")).status, 200);
    EXPECT_NE(m.record["turnStartedAt"], started);
    EXPECT_GT(m.record["turnStartedAt"].value("iso", ""), started.value("iso", ""));

    // A stamp sent with a new match is the server's too.
    Json record = m.record;
    // These fields belong to the stored match, so they are taken out before the record is posted
    // as a new one. revision is then put back as 12, to show that a new match starts at 0 whatever
    // was sent.
    for (const char* k : {"objectId", "createdAt", "updatedAt", "ACL", "revision"}) record.erase(k);
    record["turnStartedAt"] = planted;
    record["revision"] = 12;
    const BackendReply created = client->post("classes/Games", record, ann.token);
    ASSERT_EQ(created.status, 201) << created.text;
    const Json fresh = fetch(ann, created.body.value("objectId", ""));
    EXPECT_EQ(fresh.value("revision", -1), 0);
    EXPECT_NE(fresh["turnStartedAt"], planted);
}

TEST_F(MatchRules, AnotherPlayerIsRemovedOrPassedOnlyOnceTheirTimeHasRunOut) {
    needMasterKey();
    const Account ann = accounts->signUp("ann");  // Blue, to move
    const Account bob = accounts->signUp("bob");  // Red
    struct Case {
        const char* what;
        Json changes;           // made by bob
        long long agedSeconds;  // how long ago ann's turn started
        int status;
    };
    const Json removeAnn = with(turnTo("Red"), {{"bluePlayerObjectId", ""}, {"matchOver", true}});
    // The limit is 432000 s: removing Ann is refused at 431940 s and accepted at 432001 s. Passing
    // her turn is likewise refused after an hour and accepted at 432001 s. Expiry does not open
    // other seats, so putting Bob into the green one is refused even then, and a message alone
    // needs no expiry.
    const std::vector<Case> cases{
        {"removing the player to move in time", removeAnn, 0, 400},
        {"removing the player to move a minute early", removeAnn, fiveDays - 60, 400},
        {"removing the player to move after the time", removeAnn, fiveDays + 1, 200},
        {"passing the turn of the player to move in time", turnTo("Red"), 3600, 400},
        {"passing the turn of the player to move after the time", turnTo("Red"), fiveDays + 1, 200},
        {"seating someone else", {{"greenPlayerObjectId", bob.id}}, fiveDays + 1, 400},
        {"changing only the message, in time", {{"pushMessage", "hurry up"}}, 0, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackendMatch m = accounts->createMatch({{"Blue", &ann}, {"Red", &bob}});
        // m is not fetched again after this, yet saves from it land, so ageing must leave the
        // revision unchanged.
        if (c.agedSeconds) ASSERT_TRUE(accounts->ageTurn(m.id, c.agedSeconds));
        const BackendReply r = accounts->save(bob, m, c.changes);
        EXPECT_EQ(r.status, c.status) << r.text;
        // Code 119 tells this refusal from a stale or malformed revision, which also has status
        // 400.
        if (c.status == 400) EXPECT_EQ(code(r), 119) << r.text;
    }

    // The player not to move is never removed as expired, and a match without a limit never expires.
    BackendMatch m = accounts->createMatch({{"Blue", &ann}, {"Red", &bob}});
    // Ageing by 500 days puts Ann, the player to move, far past the limit, which gives her no
    // right over Bob's seat.
    ASSERT_TRUE(accounts->ageTurn(m.id, 100 * fiveDays));
    EXPECT_EQ(accounts->save(ann, m, {{"redPlayerObjectId", ""}}).status, 400) << "bob is not to move";
    ASSERT_EQ(client->asMaster("PUT", "classes/Games/" + m.id, {{"maxDays", 0}}).status, 200);
    // The master request changed the record behind this copy, so it is fetched anew; otherwise the
    // refusal below could come from a stale revision and not from the missing limit.
    m.record = fetch(ann, m.id);
    EXPECT_EQ(accounts->save(bob, m, removeAnn).status, 400) << "no limit";
    // Leaving one's own seat, and passing one's own turn, need no expiry.
    EXPECT_EQ(accounts->save(ann, m, turnTo("Red")).status, 200);
    EXPECT_EQ(accounts->save(ann, m, {{"bluePlayerObjectId", ""}}).status, 200);
}

TEST_F(MatchRules, ResultsCountOnceForAFinishedMatchItsPlayersPlayed) {
    const Account ann = accounts->signUp("ann");
    const Account bob = accounts->signUp("bob");
    const Account eve = accounts->signUp("eve");

    // A match made seating bob, which bob never touched: "finished" by its maker alone.
    BackendMatch fake = accounts->createMatch({{"Blue", &eve}, {"Red", &bob}});
    ASSERT_EQ(accounts->save(eve, fake, {{"matchOver", true}, {"winners", {eve.username}}}).status, 200);
    // Being over and having a winner is not enough: Bob has saved nothing in this match, so
    // neither Eve's win nor his loss counts.
    EXPECT_EQ(accounts->incrementStats(eve, eve.id, "wins", fake.id).status, 400);
    EXPECT_EQ(accounts->incrementStats(eve, bob.id, "losses", fake.id).status, 400);

    BackendMatch m = accounts->createMatch({{"Blue", &ann}, {"Red", &bob}});
    EXPECT_EQ(accounts->incrementStats(ann, ann.id, "wins", m.id).status, 400) << "not over yet";
    // Ann and Bob each save once, so both have taken part, which sets this match apart from fake.
    ASSERT_EQ(accounts->save(ann, m, turnTo("Red")).status, 200);
    ASSERT_EQ(accounts->save(bob, m, {{"matchOver", true}, {"winners", {ann.username}}}).status, 200);

    struct Case {
        const char* what;
        const Account* caller;
        const Account* counted;
        const char* counter;
        std::string matchId;
        int status;
    };
    // The rows run in order on one match: each repeat is refused because the row before it was
    // counted, and the three refusals at the start must not use up Ann's win. A player may report
    // for the other one, as Bob does for Ann's win, if the record bears the result out.
    for (const Case& c : std::vector<Case>{
             {"a stranger", &eve, &ann, "wins", m.id, 400},
             {"a result the winners do not give", &bob, &bob, "wins", m.id, 400},
             {"a draw for a sole winner", &bob, &ann, "draws", m.id, 400},
             {"the winner's win", &bob, &ann, "wins", m.id, 200},
             {"the same win again", &ann, &ann, "wins", m.id, 400},
             {"the loser's loss", &ann, &bob, "losses", m.id, 200},
             {"a loss again", &bob, &bob, "losses", m.id, 400},
             {"the win for another match", &ann, &ann, "wins", fake.id, 400},
             {"a resignation for somebody else", &ann, &bob, "resigns", m.id, 400},
             {"a resignation without leaving", &bob, &bob, "resigns", m.id, 400},
             {"an expiry the server did not check", &ann, &bob, "autoResigns", m.id, 400},
         }) {
        const BackendReply r = accounts->incrementStats(*c.caller, c.counted->id, c.counter, c.matchId);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.text;
    }
    EXPECT_EQ(user(ann).value("wins", 0), 1);
    EXPECT_EQ(user(bob).value("losses", 0), 1);
    EXPECT_EQ(user(bob).value("wins", 0), 0);
    EXPECT_EQ(user(eve).value("wins", 0), 0);

    // Bob leaves the finished match: now his resignation counts, once.
    ASSERT_EQ(accounts->save(bob, m, {{"redPlayerObjectId", ""}}).status, 200);
    // The same call was refused in the rows above while Bob still held the red seat. Emptying the
    // seat is what makes it count.
    EXPECT_EQ(accounts->incrementStats(bob, bob.id, "resigns", m.id).status, 200);
    EXPECT_EQ(accounts->incrementStats(bob, bob.id, "resigns", m.id).status, 400);
    EXPECT_EQ(user(bob).value("resigns", 0), 1);
}

TEST_F(MatchRules, AnAutoResignCountsOnlyForAnExpiryTheServerChecked) {
    needMasterKey();
    const Account ann = accounts->signUp("ann");
    const Account bob = accounts->signUp("bob");
    BackendMatch m = accounts->createMatch({{"Blue", &ann}, {"Red", &bob}});
    // The turn goes to Bob, since only the player to move can run out of time. The count asked for
    // next is refused because no expiry has been accepted yet.
    ASSERT_EQ(accounts->save(ann, m, turnTo("Red")).status, 200);
    EXPECT_EQ(accounts->incrementStats(ann, bob.id, "autoResigns", m.id, false).status, 400);

    // Bob never accepted and let his time run out: ann removes him and the match is over.
    ASSERT_TRUE(accounts->ageTurn(m.id, fiveDays + 5));
    // One save empties Bob's seat, passes the turn back and ends the match. It comes 432005 s into
    // his turn, so the server accepts it as an expiry, and the count below rests on that.
    ASSERT_EQ(accounts->save(ann, m, with(turnTo("Blue"), {{"redPlayerObjectId", ""}, {"matchOver", true}})).status, 200);
    EXPECT_EQ(accounts->incrementStats(ann, bob.id, "autoResigns", m.id, false).status, 200);
    EXPECT_EQ(accounts->incrementStats(ann, bob.id, "autoResigns", m.id, false).status, 400) << "once";
    EXPECT_EQ(accounts->incrementStats(ann, ann.id, "autoResigns", m.id, false).status, 400) << "ann did not expire";
    EXPECT_EQ(user(bob).value("autoResigns", 0), 1);
    EXPECT_EQ(user(bob).value("totalGames", 0), 0);
}

}  // namespace

/*
 * Drives a DatabaseManager against a real SQLite file in a temporary directory and checks both
 * what it answers and what it leaves on disk. The fixture's start() builds a manager over the same
 * directory and the same in-memory secrets, so a second call in one test plays a later run of the
 * game. raw() goes round the manager with its own connection, either to inspect the stored rows or
 * to plant rows the manager would not write itself. The tests move from schema and seeding through
 * matches, metadata and users to skipped arguments, and end with files that are damaged, read-only
 * or locked.
 */
#include "core/DatabaseManager.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "core/JSONSerialization.h"
#include "platform/PercentEncoding.h"
#include "platform/Sqlite.h"

using nlohmann::json;
using platform::SqliteDatabase;
using wd::DatabaseManager;
using wd::MatchMetaData;
using wd::StoredUser;
using wd::StoreResult;
namespace fs = std::filesystem;

namespace {

// Copies the stream buffer in one go, in binary mode so that no byte is translated. A file that
// does not exist gives an empty string instead of an error, which lets storedBytes() add the log
// whether or not there is one.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Builds the match most tests save. The nested braces become JSON objects because every inner pair
// starts with a string. lastSaved is a number here although its column is TEXT, so a saved 200 is
// read back from the table as "200".
json smallMatch(const std::string& objectId, const std::string& pushMessage, int lastSaved = 1700000000) {
    return {{"objectId", objectId},
            {"matchType", "passAndPlay"},
            {"lastSaved", lastSaved},
            {"pushMessage", pushMessage},
            {"players", {{"Red", {{"username", "ann"}, {"color", "Red"}}}}}};
}

// GoogleTest makes a new fixture object for every test, so the directory, the secrets and the
// loaded flag are not carried from one test to the next.
class DatabaseManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real directory name afterwards. A fatal failure here keeps the test
        // body from running on an empty path.
        std::string pattern = (fs::path(::testing::TempDir()) / "store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        documents = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // Owner access is added back first, since a directory its owner cannot write to cannot be
        // emptied. The error_code overloads keep a failed cleanup from throwing out of TearDown.
        fs::permissions(documents, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(documents, ec);
    }

    // A fresh manager on the same documents directory, as a later start of the game.
    std::unique_ptr<DatabaseManager> start(std::chrono::milliseconds busy = std::chrono::milliseconds(0)) {
        // With the default busy time of zero, a locked database is reported at once instead of
        // being waited for.
        auto manager = std::make_unique<DatabaseManager>(documents, secrets, busy);
        // The result is kept in the fixture because the manager is returned even when load()
        // fails: the tests on damaged files go on to call it. Another start() overwrites the flag.
        loaded = manager->load();
        return manager;
    }
    fs::path file() const { return documents / DatabaseManager::fileName; }
    // What the store has written: the database file and its write-ahead log.
    std::string storedBytes() const { return readBytes(file()) + readBytes(file().string() + "-wal"); }

    // Runs one statement on a connection of its own, as an outside look at the file.
    platform::SqlResult raw(const std::string& sql, const std::vector<platform::SqlValue>& params = {}) {
        // The connection lives for this one call, so raw() sees what other connections have
        // committed and holds no lock between checks. A failed statement is recorded as a test
        // failure but still returns, possibly without rows, which is why callers use at(0) or
        // check the size before indexing.
        SqliteDatabase db;
        EXPECT_TRUE(db.open(file())) << db.lastError();
        auto result = db.run(sql, params);
        EXPECT_TRUE(result.ok) << result.error;
        return result;
    }
    // A table name cannot be a bound parameter, so it is joined into the text; pass literals here.
    // count(*) yields one row even for an empty table, so the fallback of 0 for no rows covers a
    // statement that failed, which raw() has already reported.
    std::size_t count(const std::string& table) {
        auto r = raw("SELECT count(*) AS n FROM " + table);
        return r.rows.empty() ? 0 : std::stoul(r.rows[0].text("n").value_or("0"));
    }

    fs::path documents;
    // Shared by the managers a test starts: a session token stored through one of them is found by
    // the next, although it is not in the database file. As a fixture member it outlives the
    // managers held in test bodies.
    platform::MemorySecureStorage secrets;
    bool loaded = false;
};

// ---- first and later start

TEST_F(DatabaseManagerTest, FirstStartCreatesTheFourTablesAndSeedsTheDefaults) {
    auto store = start();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(fs::exists(file()));

    struct Column { const char* name; const char* type; };
    // The order of the columns counts, because they are compared by position with the declared
    // order in the file. The first one listed must be the primary key.
    const std::vector<std::pair<std::string, std::vector<Column>>> expected = {
        {"passAndPlayMatches", {{"id", "INTEGER"}, {"objectId", "TEXT"}, {"lastSaved", "TEXT"},
                                {"jsonMatchState", "TEXT"}}},
        {"matchMetaData", {{"id", "INTEGER"}, {"matchObjectId", "TEXT"}, {"lastSentPushMessage", "TEXT"},
                           {"numberOfWordGuessesMade", "INTEGER"}, {"currentGameNo", "INTEGER"},
                           {"racksSaved", "TEXT"}, {"challengeAccepted", "TEXT"},
                           {"boardUpdatedTimeStamp", "INTEGER"}}},
        {"userDefaults", {{"id", "INTEGER"}, {"key", "TEXT"}, {"value", "TEXT"}}},
        {"users", {{"id", "INTEGER"}, {"username", "TEXT"}, {"email", "TEXT"}, {"objectId", "TEXT"},
                   {"deviceType", "TEXT"}, {"devicePushId", "TEXT"}}},
    };
    for (const auto& [table, columns] : expected) {
        const auto info = raw("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid", {table});
        ASSERT_EQ(info.rows.size(), columns.size()) << table;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(info.rows[i].text("name"), columns[i].name) << table;
            EXPECT_EQ(info.rows[i].text("type"), columns[i].type) << table;
            EXPECT_EQ(info.rows[i].text("pk"), i == 0 ? "1" : "0") << table;
        }
        // table_info does not tell whether a key is AUTOINCREMENT, so the stored CREATE text is
        // searched for it. With that keyword SQLite does not hand the id of a deleted row to a new
        // one.
        const auto sql = raw("SELECT sql FROM sqlite_master WHERE name = ?", {table});
        EXPECT_NE(sql.rows.at(0).text("sql")->find("AUTOINCREMENT"), std::string::npos) << table;
    }
    EXPECT_EQ(store->userDefaultsValueForKey("devicePushId"), "simulator");
    EXPECT_EQ(store->userDefaultsValueForKey("sounds"), "true");
    EXPECT_EQ(count("userDefaults"), 2u);
}

TEST_F(DatabaseManagerTest, ALaterStartKeepsStoredValuesAndAddsNoRows) {
    {
        // The block ends the first manager's life before the second start. Both values differ from
        // the seeded ones, so seeding again would show either as "true" or "simulator" coming back
        // or as a third row.
        auto store = start();
        ASSERT_TRUE(store->userDefaultsUpdateValueWithKey(std::string("false"), std::string("sounds")).ok());
        ASSERT_TRUE(store->userDefaultsUpdateValueWithKey(std::string("inst42"), std::string("devicePushId")).ok());
        ASSERT_TRUE(store->savePassAndPlayMatchState(smallMatch("m1", "hello")).ok());
    }
    auto store = start();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(store->userDefaultsValueForKey("sounds"), "false");
    EXPECT_EQ(store->userDefaultsValueForKey("devicePushId"), "inst42");
    EXPECT_EQ(count("userDefaults"), 2u);
    EXPECT_EQ(store->getAllStoredPassAndPlayMatches().size(), 1u);
}

TEST_F(DatabaseManagerTest, AResumeReopensAStoreThatCouldNotOpen) {
    // The temporary stream is destroyed at the end of the statement, so the text is on disk before
    // the manager tries to open the file.
    std::ofstream(file()) << "this is not a database, it is a text file long enough to matter\n";
    ::testing::internal::CaptureStderr();
    auto store = start();
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(store->isOpen());

    fs::remove(file());  // the player moved the bad file away
    // Resuming has to do the whole start again, not just open the file: with the bad file gone
    // there is an empty database, and the sounds default read below exists once tables and seeds
    // have been made.
    store->applicationDidResume();
    EXPECT_TRUE(store->isOpen());
    EXPECT_EQ(store->userDefaultsValueForKey("sounds"), "true");
    store->applicationDidResume();  // open already: nothing happens
    EXPECT_EQ(count("userDefaults"), 2u);
}

// ---- pass-and-play matches

TEST_F(DatabaseManagerTest, SavingOneMatchTwiceLeavesOneRowWithTheSecondState) {
    auto store = start();
    // rowExisted tells what was there before the call, so the first save answers false and the
    // second true, while both count as ok.
    const StoreResult first = store->savePassAndPlayMatchState(smallMatch("m1", "first", 100));
    EXPECT_TRUE(first.ok());
    EXPECT_FALSE(first.rowExisted);
    const StoreResult second = store->savePassAndPlayMatchState(smallMatch("m1", "second", 200));
    EXPECT_TRUE(second.ok());
    EXPECT_TRUE(second.rowExisted);

    // Looking at the table directly shows that the second save replaced the row. Through the
    // manager alone, two rows with the same objectId could go unnoticed, since its result is keyed
    // by that id.
    const auto rows = raw("SELECT objectId, lastSaved FROM passAndPlayMatches");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].text("objectId"), "m1");
    EXPECT_EQ(rows.rows[0].text("lastSaved"), "200");
    const auto all = store->getAllStoredPassAndPlayMatches();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.at("m1"), smallMatch("m1", "second", 200));

    EXPECT_TRUE(store->removePassAndPlayMatchWithObjectId(std::string("m1")).ok());
    EXPECT_EQ(count("passAndPlayMatches"), 0u);
    EXPECT_TRUE(store->getAllStoredPassAndPlayMatches().empty());
}

TEST_F(DatabaseManagerTest, AMatchWithoutLastSavedStoresEmptyText) {
    auto store = start();
    json match = smallMatch("m1", "x");
    // The key is removed, not set to null or 0. The column must then hold a text of length zero;
    // an absent value would not compare equal to "".
    match.erase("lastSaved");
    ASSERT_TRUE(store->savePassAndPlayMatchState(match).ok());
    EXPECT_EQ(raw("SELECT lastSaved FROM passAndPlayMatches").rows.at(0).text("lastSaved"), "");
}

TEST_F(DatabaseManagerTest, TheStoredColumnIsThePercentEncodedCompactJson) {
    auto store = start();
    // The expected text depends on the key order: nlohmann::json keeps object keys sorted, so
    // objectId comes before pushMessage whatever order they are written in here.
    const json match = {{"objectId", "m1"}, {"pushMessage", "a b\nc"}};
    ASSERT_TRUE(store->savePassAndPlayMatchState(match).ok());
    const auto stored = raw("SELECT jsonMatchState FROM passAndPlayMatches").rows.at(0).text("jsonMatchState");
    // No whitespace between tokens; the space inside the string is %20 and its line break
    // JSON's escape \n, so %5cn.
    EXPECT_EQ(stored, "%7b%22objectId%22%3a%22m1%22%2c%22pushMessage%22%3a%22a%20b%5cnc%22%7d");
}

// Earlier versions stored the JSON indented by two spaces: such a row reads as the same
// match, and the next save of the match replaces it with the compact text.
TEST_F(DatabaseManagerTest, AMatchStoredIndentedByAnEarlierVersionReadsBackAndIsRewrittenCompact) {
    auto store = start();
    json match = smallMatch("old", "a b\nc");
    // Nested objects, a number, a boolean and an array are added so that the indented text has
    // several depths and value types to be read back from.
    match["games"] = {{"1", {{"tileInfo", {{"7", {{"loc", "board"}, {"row", 3}, {"apl", true}}}}},
                             {"winners", json::array({"ann"})}}}};
    const std::string indented = platform::percentEncode(match.dump(2));
    // Guards the test's own premise. "games" is the first key in sorted order, so after the
    // opening brace come a line break and two spaces (%0a%20%20), and a space follows its colon
    // (%3a%20). Without these the row would not differ from a compact one.
    ASSERT_NE(indented.find("%0a%20%20%22games%22%3a%20%7b"), std::string::npos) << indented;
    raw("INSERT INTO passAndPlayMatches (objectId, lastSaved, jsonMatchState) VALUES (?, ?, ?)",
        {std::string("old"), std::string("1700000000"), indented});

    // Whitespace between JSON tokens carries no meaning, so the decoded row parses to an equal
    // match. The "\n" inside pushMessage is part of a string and must survive.
    const auto all = store->getAllStoredPassAndPlayMatches();
    ASSERT_EQ(all.count("old"), 1u);
    EXPECT_EQ(all.at("old"), match);

    // Saves exactly what was read, so the match stays equal and just its stored spelling changes.
    // The row count of 1 shows the planted row was replaced and not joined by another.
    ASSERT_TRUE(store->savePassAndPlayMatchState(all.at("old")).ok());
    EXPECT_EQ(count("passAndPlayMatches"), 1u);
    EXPECT_EQ(raw("SELECT jsonMatchState FROM passAndPlayMatches").rows.at(0).text("jsonMatchState"),
              platform::percentEncode(match.dump()));
    EXPECT_EQ(store->getAllStoredPassAndPlayMatches().at("old"), match);
}

// The name becomes the suffix of the test's name, so within this suite it has to be unique and
// made of letters, digits or underscores. It also goes into the objectId.
struct RoundTripCase {
    const char* name;
    std::string text;
};

class StoredTextRoundTrip : public DatabaseManagerTest,
                            public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(StoredTextRoundTrip, ReadsBackUnchangedAndIsStoredByteForByte) {
    auto store = start();
    const std::string& text = GetParam().text;
    // The text is placed at the top level, inside nested objects and as an array element, so
    // escaping is exercised at several depths of the same document.
    json match = smallMatch("m-" + std::string(GetParam().name), text);
    match["players"]["Red"]["username"] = text;
    match["games"] = {{"1", {{"endGameMessage", text}, {"winners", json::array({text})}}}};
    ASSERT_TRUE(store->savePassAndPlayMatchState(match).ok());

    const auto all = store->getAllStoredPassAndPlayMatches();
    ASSERT_EQ(all.count(match["objectId"]), 1u);
    EXPECT_EQ(all.at(match["objectId"]), match);

    const auto stored = raw("SELECT jsonMatchState FROM passAndPlayMatches").rows.at(0).text("jsonMatchState");
    ASSERT_TRUE(stored.has_value());
    // Expects the same bytes as serializing and encoding the match directly. The loop below then
    // checks the alphabet on its own, since this comparison would still hold if the encoder let
    // another character through.
    EXPECT_EQ(*stored, platform::percentEncode(wd::JSONSerialization::JSONObjectWithTable(match)));
    // Only ASCII letters, digits, "_" and "%" with two lower-case hexadecimal digits.
    for (std::size_t i = 0; i < stored->size(); ++i) {
        // isalnum is undefined for negative values, and plain char may be signed, so the byte is
        // made unsigned first.
        const unsigned char c = (*stored)[i];
        if (c == '%') {
            // Both digits must exist before they are indexed. In a text of 10 bytes, a "%" at
            // index 8 fails because 8 + 2 is not below 10. After the check, i moves by 2 and the
            // loop's own step passes the second digit.
            ASSERT_LT(i + 2, stored->size());
            for (std::size_t j = i + 1; j <= i + 2; ++j) {
                EXPECT_NE(std::string("0123456789abcdef").find((*stored)[j]), std::string::npos) << *stored;
            }
            i += 2;
        } else {
            EXPECT_TRUE(std::isalnum(c) || c == '_') << int(c);
        }
    }
}

// The percent case shows why "%" itself must be encoded: a literal %20 is stored as %2520, and one
// decoding returns %20, not a space. When adding texts, remember that a \x escape swallows every
// hexadecimal digit after it; \x85ngstr works because n is not one.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredTextRoundTrip,
    ::testing::Values(RoundTripCase{"spaces", "  two  spaces and a trailing one "},
                      RoundTripCase{"breaks", "line one\nline two\r\nthree\n"},
                      RoundTripCase{"percent", "100% sure, %20 is not a space, %zz, %"},
                      RoundTripCase{"quotes", "she said \"hi\" and 'bye' \\ back\\slash"},
                      RoundTripCase{"tabs", "a\tb\x01\x1f"},
                      RoundTripCase{"accents", "caf\xc3\xa9 na\xc3\xafve \xc3\x85ngstr\xc3\xb6m"},
                      RoundTripCase{"cjk", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
                      RoundTripCase{"emoji", "\xf0\x9f\x8e\xb2 \xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseManagerTest, AStoredMatchThatDoesNotParseIsSkippedAndKept) {
    auto store = start();
    ASSERT_TRUE(store->savePassAndPlayMatchState(smallMatch("good", "fine")).ok());
    // Plants three rows that are unusable for different reasons: this one decodes to "{not json",
    // which does not parse; the next to "[1]", which is valid JSON but not an object; the last
    // holds NULL instead of text.
    raw("INSERT INTO passAndPlayMatches (objectId, lastSaved, jsonMatchState) VALUES (?, ?, ?)",
        {std::string("bad"), std::string("1"), std::string("%7bnot%20json")});
    raw("INSERT INTO passAndPlayMatches (objectId, lastSaved, jsonMatchState) VALUES (?, ?, ?)",
        {std::string("array"), std::string("1"), std::string("%5b1%5d")});
    raw("INSERT INTO passAndPlayMatches (objectId, lastSaved, jsonMatchState) VALUES (?, ?, NULL)",
        {std::string("null"), std::string("1")});

    const auto all = store->getAllStoredPassAndPlayMatches();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.count("good"), 1u);
    // One good and three bad rows make 4: reading leaves out what it cannot use but does not
    // delete it, and the bad text is unchanged byte for byte.
    EXPECT_EQ(count("passAndPlayMatches"), 4u);
    const auto bad = raw("SELECT jsonMatchState FROM passAndPlayMatches WHERE objectId = 'bad'");
    EXPECT_EQ(bad.rows.at(0).text("jsonMatchState"), "%7bnot%20json");
}

// ---- match metadata

TEST_F(DatabaseManagerTest, ANewMetadataRowStartsWithZeroGuessesAndEmptyText) {
    auto store = start();
    // A single column is given, so all the others show what a new row is filled with.
    const StoreResult r = store->updateMetaDataForMatchWithObjectId(
        MatchMetaData{{"boardUpdatedTimeStamp", "1700000123"}}, std::string("m1"));
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(r.rowExisted);

    const MatchMetaData row = store->metaDataForMatchWithObjectId("m1");
    EXPECT_EQ(row.at("matchObjectId"), "m1");
    EXPECT_EQ(row.at("numberOfWordGuessesMade"), "0");
    EXPECT_EQ(row.at("boardUpdatedTimeStamp"), "1700000123");
    for (const char* empty : {"lastSentPushMessage", "currentGameNo", "racksSaved", "challengeAccepted"}) {
        EXPECT_EQ(row.at(empty), "") << empty;
    }
    EXPECT_TRUE(row.count("id"));
    // The row exists but its game number is empty text, so the answer is none. That differs from a
    // match with no row at all, for which the next test expects 1.
    EXPECT_EQ(store->currentGameNoForMatchWithObjectId("m1"), std::nullopt);
    EXPECT_EQ(store->timeStampForMatchWithObjectId("m1"), 1700000123);

    // The declared types apply: numbers are stored as integers, empty text stays text.
    const auto types = raw(
        "SELECT typeof(numberOfWordGuessesMade) AS g, typeof(currentGameNo) AS c, "
        "typeof(boardUpdatedTimeStamp) AS b FROM matchMetaData");
    EXPECT_EQ(types.rows.at(0).text("g"), "integer");
    EXPECT_EQ(types.rows.at(0).text("c"), "text");
    EXPECT_EQ(types.rows.at(0).text("b"), "integer");
}

TEST_F(DatabaseManagerTest, AMatchWithoutARowHasTheDefaults) {
    auto store = start();
    EXPECT_TRUE(store->metaDataForMatchWithObjectId("none").empty());
    EXPECT_EQ(store->timeStampForMatchWithObjectId("none"), 0);
    // With no row the first game is assumed, and the time stamp falls back to 0. Callers can
    // therefore not tell a missing row from a stored 1 or 0 through these two methods; the empty
    // map above can.
    EXPECT_EQ(store->currentGameNoForMatchWithObjectId("none"), 1);
}

TEST_F(DatabaseManagerTest, APartialMetadataUpdateKeepsTheOtherColumns) {
    auto store = start();
    // Sets every column besides id and matchObjectId to something other than a new row's default,
    // so a column reset by the partial update below would show.
    const MatchMetaData full = {{"lastSentPushMessage", "ann played CAT and scored 5"},
                                {"numberOfWordGuessesMade", "2"},
                                {"currentGameNo", "3"},
                                {"racksSaved", "true"},
                                {"challengeAccepted", "false"},
                                {"boardUpdatedTimeStamp", "1700000500"}};
    ASSERT_TRUE(store->updateMetaDataForMatchWithObjectId(full, std::string("m1")).ok());

    // Zero is a value to be written here, not a sign of absence: the count must go from 2 to 0
    // while the other five columns stay.
    const StoreResult r = store->updateMetaDataForMatchWithObjectId(
        MatchMetaData{{"numberOfWordGuessesMade", "0"}}, std::string("m1"));
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.rowExisted);
    MatchMetaData row = store->metaDataForMatchWithObjectId("m1");
    for (const auto& [column, value] : full) {
        EXPECT_EQ(row.at(column), column == "numberOfWordGuessesMade" ? "0" : value) << column;
    }
    EXPECT_EQ(store->currentGameNoForMatchWithObjectId("m1"), 3);

    // An empty set of values changes nothing; a whole row read earlier can be passed back.
    EXPECT_TRUE(store->updateMetaDataForMatchWithObjectId(MatchMetaData{}, std::string("m1")).rowExisted);
    // row came from a read, so it also carries id and matchObjectId. Passing these back must
    // neither fail nor renumber the row, and a key that is not a column is dropped without
    // spoiling the update.
    row["racksSaved"] = "false";
    row["someOtherColumn"] = "ignored";
    EXPECT_TRUE(store->updateMetaDataForMatchWithObjectId(row, std::string("m1")).ok());
    const MatchMetaData after = store->metaDataForMatchWithObjectId("m1");
    EXPECT_EQ(after.at("racksSaved"), "false");
    EXPECT_EQ(after.at("id"), row.at("id"));
    EXPECT_EQ(after.count("someOtherColumn"), 0u);
    EXPECT_EQ(count("matchMetaData"), 1u);
}

TEST_F(DatabaseManagerTest, AMetadataUpdateWritesEveryRowOfTheMatchAndRemoveDeletesThemAll) {
    auto store = start();
    // Nothing in the table forbids several rows for one match, so raw() can plant two for m1. The
    // row of m2 shows whether update and remove stay within their own match.
    raw("INSERT INTO matchMetaData (matchObjectId, numberOfWordGuessesMade) VALUES ('m1', 1)");
    raw("INSERT INTO matchMetaData (matchObjectId, numberOfWordGuessesMade) VALUES ('m1', 2)");
    raw("INSERT INTO matchMetaData (matchObjectId, numberOfWordGuessesMade) VALUES ('m2', 7)");
    // Reading picks the first row, so the answer is 1 and not 2.
    EXPECT_EQ(store->metaDataForMatchWithObjectId("m1").at("numberOfWordGuessesMade"), "1");
    // The given value is laid over the values read from the first row, and the result goes to both
    // rows. The second row's count thereby changes from 2 to 1 although the call does not mention
    // it.
    ASSERT_TRUE(store->updateMetaDataForMatchWithObjectId(MatchMetaData{{"racksSaved", "true"}},
                                                          std::string("m1")).ok());
    const auto rows = raw("SELECT racksSaved, numberOfWordGuessesMade FROM matchMetaData "
                          "WHERE matchObjectId = 'm1' ORDER BY id");
    ASSERT_EQ(rows.rows.size(), 2u);
    for (const auto& row : rows.rows) {
        EXPECT_EQ(row.text("racksSaved"), "true");
        EXPECT_EQ(row.text("numberOfWordGuessesMade"), "1");  // the first row's values
    }
    EXPECT_TRUE(store->removeMatchMetaDataForMatchWithMatchObjectId(std::string("m1")).ok());
    EXPECT_TRUE(store->metaDataForMatchWithObjectId("m1").empty());
    EXPECT_EQ(store->metaDataForMatchWithObjectId("m2").at("numberOfWordGuessesMade"), "7");
}

// ---- users and their secrets

TEST_F(DatabaseManagerTest, AUserRecordWithoutASessionTokenKeepsTheTokenHeld) {
    auto store = start();
    StoredUser ann;
    ann.username = "ann";
    ann.email = "ann@example.org";
    ann.objectId = "u1";
    ann.password = "pw1";
    ann.sessionToken = "r:token1";
    const StoreResult first = store->updateDatabaseWithUser(ann);
    EXPECT_TRUE(first.ok());
    EXPECT_FALSE(first.rowExisted);

    // Leaves out email, objectId and sessionToken, which must keep their stored values, and brings
    // a new password, which must replace the old one.
    StoredUser again;
    again.username = "ann";
    again.password = "pw2";
    again.devicePushId = "inst9";
    const StoreResult second = store->updateDatabaseWithUser(again);
    EXPECT_TRUE(second.ok());
    EXPECT_TRUE(second.rowExisted);

    // again holds no token itself, so this one comes from the secure storage, found by the
    // username the two records share.
    EXPECT_EQ(store->sessionTokenForUser(again), "r:token1");
    EXPECT_EQ(store->passwordForUser(again), "pw2");
    const auto rows = raw("SELECT * FROM users");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].text("email"), "ann@example.org");
    EXPECT_EQ(rows.rows[0].text("objectId"), "u1");
    EXPECT_EQ(rows.rows[0].text("devicePushId"), "inst9");
    // No record gave a device type; the column then holds empty text.
    EXPECT_EQ(rows.rows[0].text("deviceType"), "");
    // The secrets never reach the database file, nor its log.
    const std::string bytes = storedBytes();
    // The search covers the log as well as the main file, since a recent write may so far be in
    // the log alone.
    EXPECT_EQ(bytes.find("r:token1"), std::string::npos);
    EXPECT_EQ(bytes.find("pw2"), std::string::npos);
    for (const auto& column : rows.rows[0].columns()) {
        EXPECT_NE(column.first, "password");
        EXPECT_NE(column.first, "sessionToken");
    }
}

TEST_F(DatabaseManagerTest, AUserFromJsonCarriesOnlyItsTextFields) {
    auto store = start();
    const json record = {{"username", "bob"}, {"objectId", "u2"}, {"email", nullptr},
                         {"wins", 3}, {"sessionToken", "r:t"}, {"deviceType", 5}};
    // A null email and a numeric deviceType both become none, because just text is taken over. The
    // number under "wins" belongs to no user field and is passed over without an error.
    const StoredUser bob = StoredUser::fromJson(record);
    EXPECT_EQ(bob.email, std::nullopt);
    EXPECT_EQ(bob.deviceType, std::nullopt);
    ASSERT_TRUE(store->updateDatabaseWithUser(bob).ok());
    EXPECT_EQ(store->sessionTokenForUser(bob), "r:t");
    EXPECT_EQ(store->passwordForUser(bob), std::nullopt);
    const auto row = raw("SELECT * FROM users").rows.at(0);
    EXPECT_EQ(row.text("objectId"), "u2");
    // A none field is written as empty text when the row is new, so after storage it can no longer
    // be told from an empty email.
    EXPECT_EQ(row.text("email"), "");
}

// ---- the none arguments

TEST_F(DatabaseManagerTest, NoneArgumentsChangeNothing) {
    auto store = start();
    // Gives each kind of record something to lose: a default, a match and a metadata row are in
    // place before the calls that must leave them alone.
    ASSERT_TRUE(store->userDefaultsUpdateValueWithKey(std::string("v"), std::string("k")).ok());
    ASSERT_TRUE(store->savePassAndPlayMatchState(smallMatch("m1", "x")).ok());
    ASSERT_TRUE(store->updateMetaDataForMatchWithObjectId(MatchMetaData{}, std::string("m1")).ok());
    // Taken with the log included, because a write that left the main file alone would still add
    // bytes there. Equal bytes afterwards show that nothing was written, which reading the values
    // back could not.
    const std::string before = storedBytes();

    json noId = smallMatch("m1", "changed");
    noId.erase("objectId");
    json nullId = smallMatch("m1", "changed");
    nullId["objectId"] = nullptr;
    // Each call lacks one argument it needs; the name tells in a failure message which one. The
    // lambdas refer to store, noId and nullId by reference and run while these are alive.
    const std::vector<std::pair<const char*, std::function<StoreResult()>>> calls = {
        {"value none", [&] { return store->userDefaultsUpdateValueWithKey(std::nullopt, std::string("k")); }},
        {"key none", [&] { return store->userDefaultsUpdateValueWithKey(std::string("v2"), std::nullopt); }},
        {"remove key none", [&] { return store->userDefaultsRemoveValueWithKey(std::nullopt); }},
        {"match null", [&] { return store->savePassAndPlayMatchState(json()); }},
        {"match without id", [&] { return store->savePassAndPlayMatchState(noId); }},
        {"match with null id", [&] { return store->savePassAndPlayMatchState(nullId); }},
        {"remove match none", [&] { return store->removePassAndPlayMatchWithObjectId(std::nullopt); }},
        {"meta none", [&] { return store->updateMetaDataForMatchWithObjectId(std::nullopt, std::string("m1")); }},
        {"meta id none", [&] { return store->updateMetaDataForMatchWithObjectId(MatchMetaData{{"racksSaved", "true"}}, std::nullopt); }},
        {"remove meta none", [&] { return store->removeMatchMetaDataForMatchWithMatchObjectId(std::nullopt); }},
        {"user without name", [&] { StoredUser u; u.email = "e"; u.password = "p"; return store->updateDatabaseWithUser(u); }},
    };
    for (const auto& [name, call] : calls) {
        const StoreResult r = call();
        // Skipped is a status of its own, apart from failed: nothing went wrong, there was just
        // nothing to act on. Even for m1, which has a row, rowExisted stays false.
        EXPECT_EQ(r.status, StoreResult::Status::skipped) << name;
        EXPECT_FALSE(r.rowExisted) << name;
    }
    EXPECT_EQ(storedBytes(), before);
    EXPECT_EQ(store->userDefaultsValueForKey("k"), "v");
    EXPECT_EQ(store->passwordForUser(StoredUser{}), std::nullopt);
    EXPECT_EQ(store->sessionTokenForUser(StoredUser{}), std::nullopt);

    // The counterpart to the skipped removal: with a key given, the same method does remove the
    // value.
    EXPECT_TRUE(store->userDefaultsRemoveValueWithKey(std::string("k")).ok());
    EXPECT_EQ(store->userDefaultsValueForKey("k"), std::nullopt);
}

// ---- outside input that looks like SQL

TEST_F(DatabaseManagerTest, ValuesThatLookLikeSqlAreStoredVerbatim) {
    // Each text serves as key, value and identifier in turn, so it reaches the store both where
    // values are written and where rows are looked up. "NULL" has to come back as four letters,
    // not as a missing value.
    const std::vector<std::string> values = {
        "'; DROP TABLE users; --",
        "Robert'); DROP TABLE passAndPlayMatches;--",
        "\" OR 1=1 --",
        "x' OR '1'='1",
        "?; SELECT * FROM userDefaults; ?",
        "%' AND key LIKE '%",
        "NULL",
    };
    auto store = start();
    for (const auto& v : values) {
        // The prefix keeps these keys apart from the two seeded ones, so that the row count at the
        // end comes out exactly.
        ASSERT_TRUE(store->userDefaultsUpdateValueWithKey(v, "k" + v).ok()) << v;
        ASSERT_TRUE(store->savePassAndPlayMatchState(smallMatch(v, v)).ok()) << v;
        ASSERT_TRUE(store->updateMetaDataForMatchWithObjectId(MatchMetaData{{"lastSentPushMessage", v}}, v).ok());
        StoredUser u;
        u.username = v;
        u.email = v;
        u.sessionToken = v;
        ASSERT_TRUE(store->updateDatabaseWithUser(u).ok()) << v;
    }
    // A second manager reads the results, so they must have come from the file and the secure
    // storage and not from something the first one remembers.
    auto later = start();
    const auto matches = later->getAllStoredPassAndPlayMatches();
    EXPECT_EQ(matches.size(), values.size());
    for (const auto& v : values) {
        EXPECT_EQ(later->userDefaultsValueForKey("k" + v), v);
        ASSERT_EQ(matches.count(v), 1u) << v;
        EXPECT_EQ(matches.at(v)["pushMessage"], v);
        EXPECT_EQ(later->metaDataForMatchWithObjectId(v).at("lastSentPushMessage"), v);
        StoredUser u;
        u.username = v;
        EXPECT_EQ(later->sessionTokenForUser(u), v);
        EXPECT_EQ(raw("SELECT email FROM users WHERE username = ?", {v}).rows.at(0).text("email"), v);
    }
    EXPECT_EQ(count("users"), values.size());
    // Seven values plus the two seeded defaults make 9 rows. A text that had run as SQL would show
    // up as a wrong count or a missing table.
    EXPECT_EQ(count("userDefaults"), values.size() + 2);
}

// ---- files that are not what they should be

TEST_F(DatabaseManagerTest, AFileThatIsNotADatabaseIsReportedAndLeftAlone) {
    // Written in binary and kept as a string, so the last check can compare the whole file byte
    // for byte after every failed write.
    const std::string garbage = "These are my notes, not a database.\n" + std::string(5000, 'x');
    std::ofstream(file(), std::ios::binary) << garbage;

    ::testing::internal::CaptureStderr();
    auto store = start();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(store->isOpen());
    EXPECT_NE(said.find("not a database"), std::string::npos) << said;
    EXPECT_NE(said.find(file().string()), std::string::npos) << said;

    // The store still answers: reads find nothing, writes say they failed.
    EXPECT_EQ(store->userDefaultsValueForKey("sounds"), std::nullopt);
    EXPECT_TRUE(store->getAllStoredPassAndPlayMatches().empty());
    EXPECT_TRUE(store->metaDataForMatchWithObjectId("m1").empty());
    EXPECT_EQ(store->timeStampForMatchWithObjectId("m1"), 0);
    const StoreResult save = store->savePassAndPlayMatchState(smallMatch("m1", "x"));
    EXPECT_TRUE(save.failed());
    EXPECT_NE(save.error.find("not open"), std::string::npos) << save.error;
    EXPECT_TRUE(store->userDefaultsUpdateValueWithKey(std::string("v"), std::string("k")).failed());
    EXPECT_TRUE(store->updateMetaDataForMatchWithObjectId(MatchMetaData{}, std::string("m1")).failed());
    EXPECT_TRUE(store->removePassAndPlayMatchWithObjectId(std::string("m1")).failed());

    // Credentials still live for the run, in the secure storage.
    StoredUser ann;
    ann.username = "ann";
    ann.sessionToken = "r:t";
    // The call reports failure because the user's row cannot be written, yet the token has been
    // stored. A failed result here therefore does not mean that nothing was kept.
    EXPECT_TRUE(store->updateDatabaseWithUser(ann).failed());
    EXPECT_EQ(store->sessionTokenForUser(ann), "r:t");

    EXPECT_EQ(readBytes(file()), garbage);
}

TEST_F(DatabaseManagerTest, ATableWithAMissingColumnIsReportedAndLeftAlone) {
    struct Case {
        const char* table;
        const char* create;
        const char* missing;
    };
    // missing names the first absent column in declared order. The users table also lacks objectId
    // and further columns, but email comes first and is the one reported.
    const Case cases[] = {
        {"passAndPlayMatches",
         "CREATE TABLE passAndPlayMatches (id INTEGER PRIMARY KEY AUTOINCREMENT, objectId TEXT, "
         "lastSaved TEXT)",
         "jsonMatchState"},
        // The last table: nothing may be created before the problem is found.
        {"users", "CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, username TEXT)", "email"},
    };
    for (const auto& c : cases) {
        // Clears the file left by the previous case. In the first round there is none, and remove
        // then returns false without throwing.
        fs::remove(file());
        {
            // The scope ends this connection before the bytes are read and before the manager
            // starts. The inserted row gives the table content that must outlast the failed load.
            SqliteDatabase db;
            ASSERT_TRUE(db.open(file()));
            ASSERT_TRUE(db.run(c.create).ok);
            ASSERT_TRUE(db.run(std::string("INSERT INTO ") + c.table + " (id) VALUES (1)").ok);
        }
        const std::string before = readBytes(file());

        ::testing::internal::CaptureStderr();
        auto store = start();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded) << c.table;
        EXPECT_NE(said.find(std::string("table ") + c.table + " has no column " + c.missing),
                  std::string::npos) << said;
        EXPECT_TRUE(store->savePassAndPlayMatchState(smallMatch("m1", "x")).failed());
        EXPECT_TRUE(store->getAllStoredPassAndPlayMatches().empty());
        EXPECT_EQ(store->userDefaultsValueForKey("sounds"), std::nullopt);
        // Ends the manager first, so that anything it might write on closing is part of the
        // comparison.
        store.reset();
        EXPECT_EQ(readBytes(file()), before) << c.table;
        // Only the table itself and SQLite's own sqlite_sequence.
        EXPECT_EQ(raw("SELECT count(*) AS n FROM sqlite_master").rows.at(0).text("n"), "2") << c.table;
    }
}

// Runs body where the database file cannot be written: as root (whom file modes do not
// stop) in a child process that has given up root.
void withoutWriteAccess(const fs::path& dir, const fs::path& file, const std::function<void()>& body) {
    // Replaces the file's mode with read-only for everyone. An ordinary user is stopped by that
    // alone, so the body can run in this process.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (::geteuid() != 0) {
        body();
        return;
    }
    // mkdtemp makes the directory open to its owner alone, so the unprivileged child could not
    // even reach the file. Others get read and search access but no write access, so SQLite cannot
    // create files beside the database either.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    // The child inherits a copy of unflushed output and would print it a second time.
    std::cout.flush();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t nogroup = 65534;
        const uid_t nobody = 65534;
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. Exit code 3 sets this failure apart from 1, which stands for failed checks.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(nobody) != 0) ::_exit(3);
        // Failures are recorded in the child's own memory, where the parent cannot see them, so
        // they are passed on through the exit code. An ASSERT inside body leaves just body, and
        // the code below still runs.
        body();
        // _exit flushes no streams, so the messages are written out by hand. It also skips
        // destructors and exit handlers, which keeps the child from going on with the test run or
        // deleting the directory the parent still needs.
        std::cout.flush();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks in the unprivileged child failed (see above)";
}

TEST_F(DatabaseManagerTest, AReadOnlyFileStillReadsAndEveryWriteReportsFailure) {
    {
        // The manager is gone before the file is read and made read-only, so no open connection of
        // this test can still change it.
        auto store = start();
        ASSERT_TRUE(store->savePassAndPlayMatchState(smallMatch("m1", "kept", 100)).ok());
        ASSERT_TRUE(store->updateMetaDataForMatchWithObjectId(MatchMetaData{{"currentGameNo", "2"}},
                                                              std::string("m1")).ok());
    }
    const std::string before = readBytes(file());
    withoutWriteAccess(documents, file(), [&] {
        // A new manager is opened inside the body, after the rights are gone. An SQLite connection
        // must not be carried across a fork, and one opened earlier would still have its write
        // access.
        DatabaseManager store(documents, secrets, std::chrono::milliseconds(0));
        // Loading succeeds without writing, since the tables and defaults were already made by the
        // first manager.
        EXPECT_TRUE(store.load());
        EXPECT_EQ(store.getAllStoredPassAndPlayMatches().at("m1"), smallMatch("m1", "kept", 100));
        EXPECT_EQ(store.userDefaultsValueForKey("sounds"), "true");

        const StoreResult save = store.savePassAndPlayMatchState(smallMatch("m1", "lost", 200));
        EXPECT_TRUE(save.failed());
        EXPECT_NE(save.error.find("readonly"), std::string::npos) << save.error;
        EXPECT_TRUE(store.updateMetaDataForMatchWithObjectId(MatchMetaData{{"currentGameNo", "3"}},
                                                             std::string("m1")).failed());
        EXPECT_TRUE(store.userDefaultsUpdateValueWithKey(std::string("false"), std::string("sounds")).failed());
        EXPECT_TRUE(store.removePassAndPlayMatchWithObjectId(std::string("m1")).failed());
        EXPECT_FALSE(store.lastError().empty());

        // The failed save must leave no trace in the manager either: the match read back is still
        // the one saved at 100, not the rejected one at 200.
        EXPECT_EQ(store.getAllStoredPassAndPlayMatches().at("m1"), smallMatch("m1", "kept", 100));
        EXPECT_EQ(store.currentGameNoForMatchWithObjectId("m1"), 2);
    });
    EXPECT_EQ(readBytes(file()), before);
}

TEST_F(DatabaseManagerTest, ASaveIntoALockedDatabaseFailsAndKeepsThePreviousMatchWhole) {
    auto store = start();
    ASSERT_TRUE(store->savePassAndPlayMatchState(smallMatch("m1", "before", 100)).ok());

    SqliteDatabase other;  // another process holding the file
    ASSERT_TRUE(other.open(file()));
    // The exclusive transaction keeps other connections from writing until the ROLLBACK below.
    // With the busy time of zero, the save fails straight away instead of waiting for the lock.
    ASSERT_TRUE(other.run("BEGIN EXCLUSIVE").ok);
    const StoreResult save = store->savePassAndPlayMatchState(smallMatch("m1", "after", 200));
    EXPECT_TRUE(save.failed());
    EXPECT_NE(save.error.find("locked"), std::string::npos) << save.error;
    EXPECT_TRUE(store->userDefaultsRemoveValueWithKey(std::string("sounds")).failed());
    ASSERT_TRUE(other.run("ROLLBACK").ok);

    EXPECT_EQ(store->getAllStoredPassAndPlayMatches().at("m1"), smallMatch("m1", "before", 100));
    EXPECT_EQ(store->userDefaultsValueForKey("sounds"), "true");
    // The same manager saves the same match once the lock is gone, so a failed write leaves no
    // unfinished transaction behind that would block later ones.
    EXPECT_TRUE(store->savePassAndPlayMatchState(smallMatch("m1", "after", 200)).ok());
    EXPECT_EQ(store->getAllStoredPassAndPlayMatches().at("m1"), smallMatch("m1", "after", 200));
}

}  // namespace

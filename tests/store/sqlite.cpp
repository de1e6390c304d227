/*
 * Runs the SQLite wrapper against a real file in a temporary directory that each test gets for
 * itself, with one table t already created. Statements take two routes: run() does everything in
 * one call and returns rows, counts and an error text, while prepare() gives a statement that is
 * bound, stepped and reset by hand. Failures come back as values with a readable text, so callers
 * have to look at ok or the returned bool. A transaction object ties BEGIN to its lifetime and
 * rolls back unless commit() was called.
 */
#include "platform/Sqlite.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using platform::SqlValue;
using platform::SqliteDatabase;
using platform::SqliteStatement;
using platform::SqliteTransaction;
namespace fs = std::filesystem;

namespace {

class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "sqlite-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        ASSERT_TRUE(db.open(dir / "t.sqlite3")) << db.lastError();
        ASSERT_TRUE(db.run("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, n INTEGER)").ok);
    }
    void TearDown() override {
        // Closes the database before its directory is deleted. One test moves db away, so close()
        // also has to work on an object that no longer holds a connection.
        db.close();
        fs::remove_all(dir);
    }
    fs::path dir;
    SqliteDatabase db;
};

TEST_F(SqliteTest, BindsEveryKindOfValueAndReadsRowsByColumnName) {
    const auto inserted = db.run("INSERT INTO t (name, n) VALUES (?, ?)", {std::string("a'b"), std::int64_t{42}});
    ASSERT_TRUE(inserted.ok) << inserted.error;
    EXPECT_EQ(inserted.changes, 1);
    EXPECT_EQ(inserted.lastInsertRowId, 1);
    // nullptr binds NULL. The text "7" is turned into a number by the INTEGER affinity of the
    // column, which typeof() shows below.
    ASSERT_TRUE(db.run("INSERT INTO t (name, n) VALUES (?, ?)", {nullptr, std::string("7")}).ok);

    const auto rows = db.run("SELECT id, name, n, typeof(n) AS kind FROM t ORDER BY id");
    ASSERT_TRUE(rows.ok);
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0].text("name"), "a'b");
    EXPECT_EQ(rows.rows[0].text("n"), "42");
    // text() gives nullopt both for NULL and for a column that is not in the result; hasColumn()
    // tells the two apart.
    EXPECT_EQ(rows.rows[1].text("name"), std::nullopt);  // NULL
    EXPECT_TRUE(rows.rows[1].hasColumn("name"));
    EXPECT_EQ(rows.rows[1].text("kind"), "integer");     // numeric text in an INTEGER column
    EXPECT_EQ(rows.rows[1].text("missing"), std::nullopt);
    EXPECT_FALSE(rows.rows[1].hasColumn("missing"));
}

TEST_F(SqliteTest, TextWithNulBytesAndNonAsciiSurvives) {
    // The length 3 is passed because a string built from the bare literal would end at the NUL.
    // With the two bytes of the accented letter the value is five bytes long.
    const std::string odd = std::string("a\0b", 3) + "\xc3\xa9";
    ASSERT_TRUE(db.run("INSERT INTO t (name) VALUES (?)", {odd}).ok);
    EXPECT_EQ(db.run("SELECT name FROM t").rows.at(0).text("name"), odd);
}

TEST_F(SqliteTest, PreparedStatementsRunAgainAfterReset) {
    // Parameters are numbered from 1. SQLite refuses to bind to a statement that has been stepped
    // and not reset, so reset() has to come before the next round.
    SqliteStatement insert = db.prepare("INSERT INTO t (name) VALUES (?)");
    ASSERT_TRUE(insert.ok()) << insert.error();
    for (const char* name : {"x", "y", "z"}) {
        ASSERT_TRUE(insert.bind(1, std::string(name)));
        EXPECT_EQ(insert.step(), SqliteStatement::Step::done);
        insert.reset();
    }
    SqliteStatement select = db.prepare("SELECT name FROM t ORDER BY id");
    std::vector<std::string> names;
    while (select.step() == SqliteStatement::Step::row) names.push_back(*select.row().text("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "z"}));
}

// run() keeps the statements it ran prepared: the same text run again takes its new values,
// sees a changed schema, and one that failed leaves nothing behind for the next run.
TEST_F(SqliteTest, StatementsRunAgainWithNewValuesAndSeeSchemaChanges) {
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(db.run("INSERT INTO t (name, n) VALUES (?, ?)", {"row" + std::to_string(i), std::int64_t{i}}).ok);
    for (int i = 1; i <= 3; ++i) {
        const auto r = db.run("SELECT name FROM t WHERE n = ?", {std::int64_t{i}});
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows[0].text("name"), "row" + std::to_string(i));
    }
    // Rows that were there before the column was added read its default value.
    ASSERT_TRUE(db.run("ALTER TABLE t ADD COLUMN extra TEXT DEFAULT 'new'").ok);
    const auto all = db.run("SELECT * FROM t WHERE n = ?", {std::int64_t{1}});
    ASSERT_EQ(all.rows.size(), 1u);
    EXPECT_EQ(all.rows[0].text("extra"), "new");

    // A unique index makes the second insert fail; the same text then runs again cleanly.
    ASSERT_TRUE(db.run("CREATE UNIQUE INDEX byName ON t (name)").ok);
    EXPECT_FALSE(db.run("INSERT INTO t (name) VALUES (?)", {std::string("row1")}).ok);
    EXPECT_TRUE(db.run("INSERT INTO t (name) VALUES (?)", {std::string("row4")}).ok);
    // More distinct statements than are kept: each still runs, and the file closes cleanly.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(db.run("SELECT " + std::to_string(i) + " AS v").rows.at(0).text("v"), std::to_string(i));
    // Three rows from the loop, none from the failed insert and one from "row4" make 4.
    EXPECT_EQ(db.run("SELECT count(*) AS c FROM t").rows.at(0).text("c"), "4");
    // The move takes the open connection along with the statements kept for it. The moved-to
    // object can then be closed and opened again on the same file, and the rows are still there.
    SqliteDatabase moved = std::move(db);
    EXPECT_EQ(moved.run("SELECT count(*) AS c FROM t").rows.at(0).text("c"), "4");
    moved.close();
    ASSERT_TRUE(moved.open(dir / "t.sqlite3"));
    EXPECT_EQ(moved.run("SELECT count(*) AS c FROM t").rows.at(0).text("c"), "4");
}

TEST_F(SqliteTest, ErrorsAreClearTexts) {
    struct Case {
        std::string sql;
        std::vector<SqlValue> params;
        std::string says;
    };
    // Plain SQLite would read an unbound parameter as NULL and compile only the first of two
    // statements. The wrapper reports both as errors, so such slips do not pass unnoticed.
    const std::vector<Case> cases = {
        {"SELECT nope FROM t", {}, "no such column: nope"},
        {"SELEC 1", {}, "syntax error"},
        {"SELECT * FROM missing", {}, "no such table: missing"},
        {"SELECT ?", {}, "wrong number of parameters"},
        {"SELECT 1; SELECT 2", {}, "more than one statement"},
        {"", {}, "empty statement"},
    };
    for (const auto& c : cases) {
        const auto r = db.run(c.sql, c.params);
        EXPECT_FALSE(r.ok) << c.sql;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.sql << " -> " << r.error;
        EXPECT_EQ(db.lastError(), r.error);
    }
    // A database that was never opened answers with an error text too.
    SqliteDatabase closed;
    EXPECT_NE(closed.run("SELECT 1").error.find("not open"), std::string::npos);
}

TEST_F(SqliteTest, ATransactionRollsBackUnlessCommitted) {
    {
        // Leaving the block without commit() rolls back, so the insert that succeeded inside is
        // gone afterwards.
        SqliteTransaction tx(db);
        ASSERT_TRUE(tx.ok()) << tx.error();
        ASSERT_TRUE(db.run("INSERT INTO t (name) VALUES ('dropped')").ok);
    }
    EXPECT_TRUE(db.run("SELECT * FROM t").rows.empty());
    {
        SqliteTransaction tx(db);
        ASSERT_TRUE(db.run("INSERT INTO t (name) VALUES ('kept')").ok);
        EXPECT_TRUE(tx.commit());
    }
    EXPECT_EQ(db.run("SELECT * FROM t").rows.size(), 1u);
}

TEST_F(SqliteTest, ATransactionCannotBeginWhileAnotherConnectionHoldsTheLock) {
    SqliteDatabase other;
    ASSERT_TRUE(other.open(dir / "t.sqlite3"));
    ASSERT_TRUE(other.run("BEGIN EXCLUSIVE").ok);
    // With no busy timeout the attempt fails at once, so the test does not have to wait for a lock
    // that is never released.
    db.setBusyTimeout(std::chrono::milliseconds(0));
    SqliteTransaction tx(db);
    // The lock is asked for when the transaction begins, not at its first statement as with
    // SQLite's plain BEGIN. Callers can test ok() before doing any work, and commit() on a
    // transaction that never began returns false.
    EXPECT_FALSE(tx.ok());
    EXPECT_NE(tx.error().find("locked"), std::string::npos) << tx.error();
    EXPECT_FALSE(tx.commit());
}

TEST_F(SqliteTest, AFileThatIsNotADatabaseFailsAtTheFirstStatement) {
    std::ofstream(dir / "notes.sqlite3") << "just some text, long enough to be read as a header....";
    SqliteDatabase notes;
    // SQLite does not read the file when it opens it, so success here says nothing about the
    // content. The first statement reads the header and fails.
    ASSERT_TRUE(notes.open(dir / "notes.sqlite3"));
    const auto r = notes.run("SELECT name FROM sqlite_master");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("file is not a database"), std::string::npos) << r.error;

    SqliteDatabase none;
    // The parent directory does not exist and is not created, and the error text names the file.
    EXPECT_FALSE(none.open(dir / "missing" / "x.sqlite3"));
    EXPECT_NE(none.lastError().find("x.sqlite3"), std::string::npos) << none.lastError();
    // The default mode creates a missing file, as SetUp relies on; read-only mode fails and leaves
    // no empty file behind.
    EXPECT_FALSE(none.open(dir / "absent.sqlite3", SqliteDatabase::Mode::readOnly));
    EXPECT_FALSE(fs::exists(dir / "absent.sqlite3"));
}

}  // namespace

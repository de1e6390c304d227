/*
 * Wraps a SQLite connection and its statements so that each handle has one owner, which releases
 * it. run() takes a kept statement or prepares one, binds the values, steps to the end while
 * copying rows out, then puts the statement back in the cache. Only statements that ran to their
 * end go back; after a failure the local object finalizes its handle. Transactions send BEGIN and
 * COMMIT through the same run(), but roll back directly. Errors are turned into text at once,
 * because SQLite's own message changes with later calls on the connection.
 */
#include "platform/Sqlite.h"

#include <sqlite3.h>

#include <cctype>

namespace platform {
namespace {

// The statement as it appears in error texts, cut to a readable length.
std::string shortSql(std::string_view sql) {
    constexpr std::size_t limit = 120;
    std::string out;
    for (char c : sql.substr(0, limit)) out += (c == '\n' || c == '\t') ? ' ' : c;
    if (sql.size() > limit) out += "...";
    return out;
}

std::string describe(sqlite3* db, int code, std::string_view sql) {
    // The connection's message says more than the code's general text, but there may be no
    // connection, or it may hold no error; then the code is used.
    std::string msg = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (msg.empty() || msg == "not an error") msg = sqlite3_errstr(code);
    if (!sql.empty()) msg += " (in \"" + shortSql(sql) + "\")";
    return msg;
}

bool onlySpace(const char* text) {
    for (; text != nullptr && *text != '\0'; ++text) {
        if (std::isspace(static_cast<unsigned char>(*text)) == 0) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> SqlRow::text(std::string_view column) const {
    for (const auto& [name, value] : columns_) {
        // With duplicate column names the first one answers. Use hasColumn() to tell a NULL from a
        // missing column.
        if (name == column) return value;
    }
    return std::nullopt;
}

bool SqlRow::hasColumn(std::string_view column) const {
    for (const auto& entry : columns_) {
        if (entry.first == column) return true;
    }
    return false;
}

// ---- SqliteStatement

SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* stmt, std::string sql,
                                 std::string error)
    : db_(db), stmt_(stmt), sql_(std::move(sql)), error_(std::move(error)) {}

// Finalizing null does nothing, so a moved-from or uncompiled statement needs no check.
SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

// The source is left with null handles, so only one object finalizes the statement.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      sql_(std::move(other.sql_)),
      error_(std::move(other.error_)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        sql_ = std::move(other.sql_);
        error_ = std::move(other.error_);
    }
    return *this;
}

bool SqliteStatement::bind(int index, const SqlValue& value) {
    if (stmt_ == nullptr) return false;
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(value)) {
        rc = sqlite3_bind_null(stmt_, index);
    } else if (const auto* n = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(stmt_, index, *n);
    } else {
        const auto& s = std::get<std::string>(value);
        // SQLITE_TRANSIENT makes SQLite copy the text, so the value need not live until step().
        rc = sqlite3_bind_text64(stmt_, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK) {
        // The stored error makes ok() false, so step() refuses to run a statement with a missing
        // value.
        error_ = describe(db_, rc, sql_);
        return false;
    }
    return true;
}

bool SqliteStatement::bindAll(const std::vector<SqlValue>& values) {
    if (stmt_ == nullptr) return false;
    // SQLite reads an unbound parameter as NULL, so a short list would run with wrong values
    // instead of failing.
    if (static_cast<int>(values.size()) != sqlite3_bind_parameter_count(stmt_)) {
        error_ = "wrong number of parameters (in \"" + shortSql(sql_) + "\")";
        return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        // SQLite numbers parameters from 1: values[0] goes to parameter 1.
        if (!bind(static_cast<int>(i) + 1, values[i])) return false;
    }
    return true;
}

SqliteStatement::Step SqliteStatement::step() {
    if (!ok()) return Step::error;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return Step::row;
    if (rc == SQLITE_DONE) return Step::done;
    error_ = describe(db_, rc, sql_);
    return Step::error;
}

SqlRow SqliteStatement::row() const {
    std::vector<SqlRow::Column> columns;
    if (stmt_ == nullptr) return SqlRow{};
    const int n = sqlite3_column_count(stmt_);
    columns.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(stmt_, i);
        std::optional<std::string> value;
        // The type is asked before the text, since reading the text may convert the value. The
        // size comes after it, so that it counts the bytes of the converted text; using it keeps
        // zero bytes inside the value.
        if (sqlite3_column_type(stmt_, i) != SQLITE_NULL) {
            const auto* text = sqlite3_column_text(stmt_, i);
            const int size = sqlite3_column_bytes(stmt_, i);
            value = text != nullptr ? std::string(reinterpret_cast<const char*>(text),
                                                  static_cast<std::size_t>(size))
                                    : std::string();
        }
        columns.emplace_back(name != nullptr ? name : "", std::move(value));
    }
    return SqlRow(std::move(columns));
}

void SqliteStatement::reset() {
    if (stmt_ == nullptr) return;
    sqlite3_reset(stmt_);
    // sqlite3_reset alone keeps the old bindings.
    sqlite3_clear_bindings(stmt_);
    error_.clear();
}

// ---- SqliteDatabase

SqliteDatabase::~SqliteDatabase() { close(); }

// The kept statements belong to the connection and must move with it.
SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      file_(std::move(other.file_)),
      lastError_(std::move(other.lastError_)),
      cache_(std::exchange(other.cache_, {})) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
    if (this != &other) {
        // Releases this object's own statements and connection before their handles are
        // overwritten.
        close();
        db_ = std::exchange(other.db_, nullptr);
        file_ = std::move(other.file_);
        lastError_ = std::move(other.lastError_);
        cache_ = std::exchange(other.cache_, {});
    }
    return *this;
}

bool SqliteDatabase::open(const std::filesystem::path& file, Mode mode) {
    // The old connection goes first, so a failed open leaves the database closed, not on the
    // previous file.
    close();
    file_ = file;
    const int flags = (mode == Mode::readOnly ? SQLITE_OPEN_READONLY
                                              : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        lastError_ = file.string() + ": " + describe(db, rc, {});
        // A failed open can still hand back a connection. It holds the error text, so it is closed
        // only after describe() has read it.
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    db_ = db;
    lastError_.clear();
    return true;
}

void SqliteDatabase::close() {
    // Kept statements are finalized first. sqlite3_close_v2 then puts off the real closing until
    // statements still held by callers are finalized too.
    finalizeReused();
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteDatabase::setBusyTimeout(std::chrono::milliseconds timeout) {
    // The timeout belongs to the connection, so it must be set again after each open(); on a
    // closed database the call does nothing.
    if (db_ != nullptr) sqlite3_busy_timeout(db_, static_cast<int>(timeout.count()));
}

SqliteStatement SqliteDatabase::prepare(std::string_view sql) {
    if (db_ == nullptr) {
        lastError_ = "the database is not open";
        return SqliteStatement(nullptr, nullptr, std::string(sql), lastError_);
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // The length is passed because a string_view need not end in a zero byte.
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
    std::string error;
    if (rc != SQLITE_OK) {
        error = describe(db_, rc, sql);
    } else if (stmt == nullptr) {
        error = "empty statement";
    } else if (tail != nullptr && tail < sql.data() + sql.size() &&
               !onlySpace(std::string(tail, sql.data() + sql.size()).c_str())) {
        error = "more than one statement (in \"" + shortSql(sql) + "\")";
    }
    if (!error.empty()) lastError_ = error;
    return SqliteStatement(db_, stmt, std::string(sql), std::move(error));
}

SqliteStatement SqliteDatabase::reusedOrPrepared(std::string_view sql) {
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        // The text must match exactly; a difference in spacing alone prepares another statement.
        if (it->first == sql) {
            // Taken out while it runs, so a statement is never in two runs at once.
            sqlite3_stmt* stmt = it->second;
            cache_.erase(it);
            return SqliteStatement(db_, stmt, std::string(sql), {});
        }
    }
    return prepare(sql);
}

void SqliteDatabase::keepForReuse(SqliteStatement& stmt) {
    // A statement from another connection must not enter this cache; it stays with its owner.
    if (stmt.stmt_ == nullptr || stmt.db_ != db_) return;
    // Reset at once: a statement left stepping would hold its read open.
    sqlite3_reset(stmt.stmt_);
    sqlite3_clear_bindings(stmt.stmt_);
    if (cache_.size() >= kReusedStatements) {  // the one used longest ago goes
        sqlite3_finalize(cache_.front().second);
        cache_.erase(cache_.begin());
    }
    // Added at the back, so the front is the one unused for longest. Taking the handle out of stmt
    // keeps its destructor from finalizing what the cache now owns.
    cache_.emplace_back(std::move(stmt.sql_), std::exchange(stmt.stmt_, nullptr));
}

void SqliteDatabase::finalizeReused() {
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    cache_.clear();
}

SqlResult SqliteDatabase::run(std::string_view sql, const std::vector<SqlValue>& params) {
    SqlResult result;
    SqliteStatement stmt = reusedOrPrepared(sql);
    if (!stmt.ok() || !stmt.bindAll(params)) {
        result.error = stmt.error().empty() ? lastError_ : stmt.error();
        lastError_ = result.error;
        return result;
    }
    // SQLite keeps the count and row id of the last write, so a SELECT asking for them would
    // report an earlier statement's numbers.
    const bool writes = sqlite3_stmt_readonly(stmt.stmt_) == 0;
    for (;;) {
        const auto step = stmt.step();
        if (step == SqliteStatement::Step::row) {
            result.rows.push_back(stmt.row());
        } else if (step == SqliteStatement::Step::done) {
            break;
        } else {
            // Rows read before the failure stay in the result, so callers must check ok before
            // using them.
            result.error = stmt.error();
            lastError_ = result.error;
            return result;
        }
    }
    result.ok = true;
    if (writes) {
        result.changes = sqlite3_changes(db_);
        result.lastInsertRowId = sqlite3_last_insert_rowid(db_);
    }
    keepForReuse(stmt);
    return result;
}

// ---- SqliteTransaction

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db) {
    // IMMEDIATE takes the write lock now, so a conflict shows in ok() rather than at the first
    // write. Inside an open transaction BEGIN fails, active_ stays false, and this object leaves
    // the outer transaction alone.
    const SqlResult begin = db_.run("BEGIN IMMEDIATE");
    active_ = begin.ok;
    if (!active_) error_ = begin.error;
}

SqliteTransaction::~SqliteTransaction() {
    // Some errors make SQLite roll back by itself. Autocommit is then on again and there is
    // nothing left to undo.
    if (active_ && db_.db_ != nullptr && sqlite3_get_autocommit(db_.db_) == 0) {
        sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

bool SqliteTransaction::commit() {
    if (!active_) return false;
    const SqlResult end = db_.run("COMMIT");
    if (!end.ok) {
        error_ = end.error;
        // A failed COMMIT can leave the transaction open: end it so nothing half-done stays.
        if (db_.db_ != nullptr && sqlite3_get_autocommit(db_.db_) == 0) {
            // Run directly rather than through run(), so lastError() keeps the reason the commit
            // failed.
            sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    // Cleared on success and failure alike: the destructor then does nothing, a second commit()
    // returns false, and ok() is false from here on.
    active_ = false;
    return end.ok;
}

}  // namespace platform

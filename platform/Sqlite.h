#pragma once
// A small RAII layer over SQLite: one connection, prepared statements whose values are
// always bound parameters, rows read by column name, and transactions that roll back
// unless committed. Nothing throws: failures come back as values with a readable text.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// One statement parameter: null, a whole number or text.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;

// One result row. Every value is read as text; a NULL column has no value.
class SqlRow {
public:
    using Column = std::pair<std::string, std::optional<std::string>>;

    SqlRow() = default;
    explicit SqlRow(std::vector<Column> columns) : columns_(std::move(columns)) {}

    // The column's text, or none when the row has no such column or it holds NULL.
    [[nodiscard]] std::optional<std::string> text(std::string_view column) const;
    [[nodiscard]] bool hasColumn(std::string_view column) const;
    // Every column in the order of the statement.
    [[nodiscard]] const std::vector<Column>& columns() const { return columns_; }

private:
    std::vector<Column> columns_;
};

// What running one statement to its end gave.
struct SqlResult {
    bool ok = false;
    std::string error;          // empty when ok
    std::vector<SqlRow> rows;
    int changes = 0;            // rows inserted, updated or deleted by a writing statement
    std::int64_t lastInsertRowId = 0;
};

class SqliteDatabase;

class SqliteStatement {
public:
    enum class Step { row, done, error };

    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // False when the statement did not compile; error() says why.
    [[nodiscard]] bool ok() const { return stmt_ != nullptr && error_.empty(); }
    [[nodiscard]] const std::string& error() const { return error_; }

    // Binds parameter index (from 1).
    bool bind(int index, const SqlValue& value);
    // Binds the values to parameters 1..n; fails when the count does not match.
    bool bindAll(const std::vector<SqlValue>& values);
    Step step();
    // The current row after step() gave Step::row.
    [[nodiscard]] SqlRow row() const;
    // Makes the statement ready to run again; bindings are cleared.
    void reset();

private:
    friend class SqliteDatabase;
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt, std::string sql, std::string error);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;
    std::string error_;
};

class SqliteDatabase {
public:
    enum class Mode { readWriteCreate, readOnly };

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens the file (creating it in readWriteCreate mode); false with lastError() on failure.
    // SQLite reads the file lazily: a file that is not a database fails at the first statement.
    bool open(const std::filesystem::path& file, Mode mode = Mode::readWriteCreate);
    void close();
    [[nodiscard]] bool isOpen() const { return db_ != nullptr; }
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

    // How long a statement waits for another connection's lock before it fails.
    void setBusyTimeout(std::chrono::milliseconds timeout);

    [[nodiscard]] SqliteStatement prepare(std::string_view sql);
    // Prepares, binds and runs one statement to its end, collecting every row. The last few
    // statements run are kept prepared and reused when the same text runs again (SQLite
    // prepares them afresh by itself when the schema changes).
    SqlResult run(std::string_view sql, const std::vector<SqlValue>& params = {});

    // The text of the last failure on this connection.
    [[nodiscard]] const std::string& lastError() const { return lastError_; }

private:
    friend class SqliteTransaction;
    static constexpr std::size_t kReusedStatements = 16;
    SqliteStatement reusedOrPrepared(std::string_view sql);
    void keepForReuse(SqliteStatement& stmt);
    void finalizeReused();

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    std::string lastError_;
    std::vector<std::pair<std::string, sqlite3_stmt*>> cache_;  // statement text → kept statement
};

// BEGIN IMMEDIATE on construction, ROLLBACK on destruction unless commit() succeeded.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // False when the transaction could not begin (a closed, locked or read-only database).
    [[nodiscard]] bool ok() const { return active_; }
    [[nodiscard]] const std::string& error() const { return error_; }
    // False when the commit failed; the transaction is then rolled back.
    bool commit();

private:
    SqliteDatabase& db_;
    bool active_ = false;
    std::string error_;
};

}  // namespace platform

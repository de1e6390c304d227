/*
 * Keeps matches, match metadata, user records and settings in one SQLite file, while passwords and
 * session tokens go to the secure storage. load() must succeed first: it opens the file, checks
 * the shape of the tables, creates missing ones and seeds two settings. Saves look for the row and
 * then update or insert it inside one transaction, reporting skipped, done or failed. If the store
 * cannot be used it is closed, writes then report failure and reads fall back to empty or default
 * answers, and applicationDidResume() tries again.
 */
#include "core/DatabaseManager.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "core/JSONSerialization.h"
#include "platform/PercentEncoding.h"

namespace wd {
namespace {

using platform::SqlResult;
using platform::SqlRow;
using platform::SqlValue;
using platform::SqliteTransaction;

// These names are part of how a secret is found again; changing one makes values already stored
// under it unreachable.
constexpr const char* passwordKey = "password";
constexpr const char* sessionTokenKey = "sessionToken";

// columns must list what createSql creates. Adding a name to both makes load() refuse an existing
// file that lacks the column, since a present table is checked but not altered.
struct TableSpec {
    const char* name;
    const char* createSql;
    std::vector<std::string> columns;
};

// The four tables, in the order they are created.
const std::vector<TableSpec>& tableSpecs() {
    // Static because load() keeps pointers to the entries while it creates the missing tables.
    static const std::vector<TableSpec> specs = {
        {"passAndPlayMatches",
         "CREATE TABLE IF NOT EXISTS passAndPlayMatches (id INTEGER PRIMARY KEY AUTOINCREMENT, "
         "objectId TEXT, lastSaved TEXT, jsonMatchState TEXT)",
         {"id", "objectId", "lastSaved", "jsonMatchState"}},
        {"matchMetaData",
         "CREATE TABLE IF NOT EXISTS matchMetaData (id INTEGER PRIMARY KEY AUTOINCREMENT, "
         "matchObjectId TEXT, lastSentPushMessage TEXT, numberOfWordGuessesMade INTEGER, "
         "currentGameNo INTEGER, racksSaved TEXT, challengeAccepted TEXT, "
         "boardUpdatedTimeStamp INTEGER)",
         {"id", "matchObjectId", "lastSentPushMessage", "numberOfWordGuessesMade", "currentGameNo",
          "racksSaved", "challengeAccepted", "boardUpdatedTimeStamp"}},
        {"userDefaults",
         "CREATE TABLE IF NOT EXISTS userDefaults (id INTEGER PRIMARY KEY AUTOINCREMENT, "
         "\"key\" TEXT, \"value\" TEXT)",
         {"id", "key", "value"}},
        {"users",
         "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY AUTOINCREMENT, username TEXT, "
         "email TEXT, objectId TEXT, deviceType TEXT, devicePushId TEXT)",
         {"id", "username", "email", "objectId", "deviceType", "devicePushId"}},
    };
    return specs;
}

// The six metadata columns that a metadata write sets.
const std::vector<std::string>& metaColumns() {
    // The order must match the placeholders of both the UPDATE and the INSERT in
    // updateMetaDataForMatchWithObjectId().
    static const std::vector<std::string> columns = {
        metaDataColumns::lastSentPushMessage, metaDataColumns::numberOfWordGuessesMade,
        metaDataColumns::currentGameNo,       metaDataColumns::racksSaved,
        metaDataColumns::challengeAccepted,   metaDataColumns::boardUpdatedTimeStamp};
    return columns;
}

// Decimal text as a number; none for empty or other text.
std::optional<std::int64_t> asNumber(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    const char* begin = text->c_str();
    char* end = nullptr;
    const long long whole = std::strtoll(begin, &end, 10);
    // The whole text must be consumed: "12" is accepted here, "12x" in neither attempt, and
    // "1.5e3" stops at the point and is read as 1500 below.
    if (end != begin && *end == '\0') return whole;
    const double real = std::strtod(begin, &end);
    // The bound lies just under 2^63, so the cast cannot overflow; a fraction is cut off.
    if (end != begin && *end == '\0' && std::isfinite(real) && std::fabs(real) < 9.2e18) {
        return static_cast<std::int64_t>(real);
    }
    return std::nullopt;
}

// The match's lastSaved as stored text: whole numbers without a fraction, empty when absent.
std::string lastSavedText(const nlohmann::json& match) {
    const auto it = match.find("lastSaved");
    if (it == match.end()) return "";
    if (it->is_string()) return it->get<std::string>();
    // 1700000000.0 becomes "1700000000"; dump() would keep the ".0". Values with a fraction fall
    // through to dump().
    if (it->is_number_float()) {
        const double v = it->get<double>();
        if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 9.2e18) {
            return std::to_string(static_cast<std::int64_t>(v));
        }
    }
    if (it->is_number()) return it->dump();
    return "";
}

StoreResult skipped() { return {StoreResult::Status::skipped, false, {}}; }
// rowExisted tells an update from an insert, and for a removal whether anything was deleted.
StoreResult done(bool rowExisted) { return {StoreResult::Status::done, rowExisted, {}}; }
StoreResult failed(std::string why) { return {StoreResult::Status::failed, false, std::move(why)}; }

std::optional<std::string> textField(const nlohmann::json& record, const char* name) {
    const auto it = record.find(name);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

StoredUser StoredUser::fromJson(const nlohmann::json& record) {
    StoredUser user;
    // Leaves all fields empty; without a username updateDatabaseWithUser() then skips the record.
    if (!record.is_object()) return user;
    user.username = textField(record, "username");
    user.email = textField(record, "email");
    user.objectId = textField(record, "objectId");
    user.deviceType = textField(record, "deviceType");
    user.devicePushId = textField(record, "devicePushId");
    user.password = textField(record, "password");
    user.sessionToken = textField(record, "sessionToken");
    return user;
}

DatabaseManager::DatabaseManager(std::filesystem::path documentsDirectory,
                                 platform::SecureStorage& secrets,
                                 std::chrono::milliseconds busyTimeout)
    : file_(std::move(documentsDirectory) / fileName), secrets_(secrets), busyTimeout_(busyTimeout) {}

// ---- opening

void DatabaseManager::unusable(const std::string& why) {
    lastError_ = why;
    std::cerr << "local store: " << why << "; the game goes on without its local store and "
              << file_.string() << " is left as it was\n";
    // With the database closed, the other methods stop at their isOpen() checks instead of
    // touching a file of unexpected shape.
    db_.close();
}

// Whether the table exists; a table that lacks a column makes the store unusable.
std::optional<bool> DatabaseManager::tableIsPresent(const char* name,
                                                    const std::vector<std::string>& columns) {
    const SqlResult found =
        db_.run("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?",
                {std::string(name)});
    if (!found.ok) {
        unusable(file_.string() + ": " + found.error);
        return std::nullopt;
    }
    if (found.rows.empty()) return false;
    const SqlResult info = db_.run("SELECT name FROM pragma_table_info(?)", {std::string(name)});
    if (!info.ok) {
        unusable(file_.string() + ": " + info.error);
        return std::nullopt;
    }
    for (const auto& column : columns) {
        bool present = false;
        for (const auto& row : info.rows) present = present || row.text("name") == column;
        if (!present) {
            unusable(file_.string() + ": table " + name + " has no column " + column);
            return std::nullopt;
        }
    }
    return true;
}

bool DatabaseManager::load() {
    if (!db_.isOpen()) {
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        if (!db_.open(file_)) {
            unusable(db_.lastError());
            return false;
        }
        db_.setBusyTimeout(busyTimeout_);
    }
    // Every existing table is checked before anything is created, so a file in an
    // unexpected shape is left exactly as it was.
    std::vector<const TableSpec*> missing;
    for (const auto& table : tableSpecs()) {
        const auto present = tableIsPresent(table.name, table.columns);
        if (!present) return false;
        if (!*present) missing.push_back(&table);
    }
    // Each table is created on its own, so after a failure the earlier ones remain and the next
    // load() finds them present.
    for (const TableSpec* table : missing) {
        const SqlResult created = db_.run(table->createSql);
        if (!created.ok) {
            unusable(file_.string() + ": cannot create table " + table->name + ": " + created.error);
            return false;
        }
    }
    // A commit appends to a write-ahead log and syncs only at checkpoints: a killed process
    // still leaves the last commit or the one before it whole. Only a file in the store's
    // shape is switched; where it cannot be written its journal stays as it was.
    const SqlResult journal = db_.run("PRAGMA journal_mode=WAL");
    // SQLite answers with the mode now in force, and a refused switch is not necessarily an error,
    // so the returned text decides. The destructor relies on this flag.
    writeAheadLog_ = journal.ok && !journal.rows.empty() && journal.rows.front().text("journal_mode") == "wal";
    db_.run("PRAGMA synchronous=NORMAL");
    const std::pair<const std::string*, const char*> seeds[] = {
        {&userDefaultKeys::devicePushId, "simulator"}, {&userDefaultKeys::sounds, "true"}};
    for (const auto& [key, value] : seeds) {
        // Keeps a stored choice, such as sounds set to "false", over the seed.
        if (userDefaultsValueForKey(*key)) continue;
        const StoreResult seeded = userDefaultsUpdateValueWithKey(std::string(value), *key);
        if (seeded.failed()) {
            std::cerr << "local store: cannot seed " << *key << ": " << seeded.error << "\n";
        }
    }
    return true;
}

// Leaving write-ahead mode moves the log's content into the main file, so this must run while db_
// is still open.
DatabaseManager::~DatabaseManager() {
    // Back to a plain journal, so that the file alone is the whole database again (and can
    // be read where its folder cannot be written).
    if (db_.isOpen() && writeAheadLog_) db_.run("PRAGMA journal_mode=DELETE");
}

// Gives a store that failed earlier another chance; an open one is left alone.
void DatabaseManager::applicationDidResume() {
    if (!db_.isOpen()) load();
}

// Common exit for a failed statement or transaction: the same text goes to lastError_ and to the
// caller. Inside a transaction it is returned before commit() has succeeded.
StoreResult DatabaseManager::failure(const std::string& why) {
    lastError_ = file_.filename().string() + ": " + why;
    return failed(lastError_);
}

// Unlike failure() it leaves lastError_ as it is, so the original reason survives repeated calls
// and is not nested in itself.
StoreResult DatabaseManager::notOpen() {
    const std::string why = lastError_.empty() ? "the local store is not open"
                                               : "the local store is not open (" + lastError_ + ")";
    return failed(why);
}

// None can mean a closed store, a failed query or no match; of these only the failed query sets
// lastError_ here. Callers turn all three into the same default.
std::optional<SqlRow> DatabaseManager::firstRow(const char* sql, const std::string& param) {
    if (!db_.isOpen()) return std::nullopt;
    SqlResult result = db_.run(sql, {param});
    if (!result.ok) {
        lastError_ = file_.filename().string() + ": " + result.error;
        return std::nullopt;
    }
    if (result.rows.empty()) return std::nullopt;
    return std::move(result.rows.front());
}

// ---- pass-and-play matches

StoreResult DatabaseManager::savePassAndPlayMatchState(const nlohmann::json& match) {
    // Unusable arguments are sorted out before the isOpen() check, so they give skipped even when
    // the store is closed.
    if (!match.is_object()) return skipped();
    const auto objectId = textField(match, "objectId");
    if (!objectId) return skipped();
    if (!db_.isOpen()) return notOpen();

    // getAllStoredPassAndPlayMatches() undoes these steps in reverse: percent-decoding first, then
    // parsing.
    const std::string encoded = platform::percentEncode(JSONSerialization::JSONObjectWithTable(match));
    const std::string lastSaved = lastSavedText(match);

    // The table has no unique constraint on objectId. Doing the lookup and the write in one
    // transaction keeps another connection from adding the same match in between.
    SqliteTransaction tx(db_);
    if (!tx.ok()) return failure(tx.error());
    const SqlResult found =
        db_.run("SELECT id FROM passAndPlayMatches WHERE objectId = ? LIMIT 1", {*objectId});
    if (!found.ok) return failure(found.error);
    const bool existed = !found.rows.empty();
    const SqlResult written =
        existed ? db_.run("UPDATE passAndPlayMatches SET jsonMatchState = ?, lastSaved = ? "
                          "WHERE objectId = ?",
                          {encoded, lastSaved, *objectId})
                : db_.run("INSERT INTO passAndPlayMatches (objectId, lastSaved, jsonMatchState) "
                          "VALUES (?, ?, ?)",
                          {*objectId, lastSaved, encoded});
    if (!written.ok) return failure(written.error);
    if (!tx.commit()) return failure(tx.error());
    return done(existed);
}

// An empty result can also mean a closed store or a failed query. If an objectId occurs twice, the
// readable row with the higher id wins, because rows are read in id order.
std::map<std::string, nlohmann::json> DatabaseManager::getAllStoredPassAndPlayMatches() {
    std::map<std::string, nlohmann::json> matches;
    if (!db_.isOpen()) return matches;
    const SqlResult rows = db_.run(
        "SELECT objectId, jsonMatchState FROM passAndPlayMatches "
        "WHERE objectId IS NOT NULL AND jsonMatchState IS NOT NULL ORDER BY id");
    if (!rows.ok) {
        lastError_ = file_.filename().string() + ": " + rows.error;
        return matches;
    }
    for (const auto& row : rows.rows) {
        auto match = JSONSerialization::tableWithJSONObject(
            platform::percentDecode(row.text("jsonMatchState").value_or("")));
        // A row that no longer parses is skipped and kept, so nothing is lost for good.
        if (!match || !match->is_object()) continue;
        matches[row.text("objectId").value_or("")] = std::move(*match);
    }
    return matches;
}

// Removing a match that is not stored still counts as done, with rowExisted false.
StoreResult DatabaseManager::removePassAndPlayMatchWithObjectId(
    const std::optional<std::string>& objectId) {
    if (!objectId) return skipped();
    if (!db_.isOpen()) return notOpen();
    const SqlResult removed = db_.run("DELETE FROM passAndPlayMatches WHERE objectId = ?", {*objectId});
    if (!removed.ok) return failure(removed.error);
    return done(removed.changes > 0);
}

// ---- users

StoreResult DatabaseManager::updateDatabaseWithUser(const StoredUser& user) {
    // The username is the key both of the row and of the secrets, so nothing can be kept without
    // it.
    if (!user.username) return skipped();
    const std::string& username = *user.username;

    // The secrets are kept whatever becomes of the row, so a login still holds this run.
    std::string secretError;
    // Both secrets are tried even if the first fails; when both fail, the message about the
    // session token remains.
    if (user.password && !secrets_.store(username, passwordKey, *user.password)) {
        secretError = "the " + std::string(secrets_.kind()) + " did not keep the password";
    }
    if (user.sessionToken && !secrets_.store(username, sessionTokenKey, *user.sessionToken)) {
        secretError = "the " + std::string(secrets_.kind()) + " did not keep the session token";
    }

    // The lambda lets the database part return early while the outcome of the secrets is still
    // merged in below.
    StoreResult result = [&]() -> StoreResult {
        if (!db_.isOpen()) return notOpen();
        SqliteTransaction tx(db_);
        if (!tx.ok()) return failure(tx.error());
        const SqlResult found = db_.run("SELECT id FROM users WHERE username = ? LIMIT 1", {username});
        if (!found.ok) return failure(found.error);
        const bool existed = !found.rows.empty();
        const std::pair<const char*, const std::optional<std::string>*> fields[] = {
            {"email", &user.email},
            {"objectId", &user.objectId},
            {"deviceType", &user.deviceType},
            {"devicePushId", &user.devicePushId}};
        SqlResult written;
        if (existed) {
            std::string sets;
            std::vector<SqlValue> params;
            // Absent fields keep their stored value. With only email and devicePushId given, sets
            // becomes "email = ?, devicePushId = ?" and the username is bound third.
            for (const auto& [column, value] : fields) {
                if (!*value) continue;
                sets += (sets.empty() ? "" : ", ") + std::string(column) + " = ?";
                params.emplace_back(**value);
            }
            // An UPDATE with an empty SET list would be a syntax error, and there is nothing to
            // change.
            if (sets.empty()) return done(true);
            params.emplace_back(username);
            written = db_.run("UPDATE users SET " + sets + " WHERE username = ?", params);
        } else {
            std::vector<SqlValue> params{username};
            // A new row gets empty text rather than NULL for absent fields.
            for (const auto& field : fields) params.emplace_back(field.second->value_or(""));
            written = db_.run(
                "INSERT INTO users (username, email, objectId, deviceType, devicePushId) "
                "VALUES (?, ?, ?, ?, ?)",
                params);
        }
        if (!written.ok) return failure(written.error);
        if (!tx.commit()) return failure(tx.error());
        return done(existed);
    }();

    // A database error takes precedence. Otherwise the call is reported as failed although the row
    // was dealt with, and rowExisted keeps its value.
    if (!secretError.empty() && result.ok()) {
        lastError_ = secretError;
        result.status = StoreResult::Status::failed;
        result.error = secretError;
    }
    return result;
}

// Works without an open database, since secrets are not kept in the users table.
std::optional<std::string> DatabaseManager::secret(const StoredUser& user, const char* key) {
    if (!user.username) return std::nullopt;
    return secrets_.lookup(*user.username, key);
}

std::optional<std::string> DatabaseManager::passwordForUser(const StoredUser& user) {
    return secret(user, passwordKey);
}

std::optional<std::string> DatabaseManager::sessionTokenForUser(const StoredUser& user) {
    return secret(user, sessionTokenKey);
}

std::optional<std::string> DatabaseManager::usernameForObjectId(const std::string& objectId) {
    // Users inserted without an objectId are stored with empty text, so an empty search could find
    // one of them.
    if (objectId.empty()) return std::nullopt;
    const auto row = firstRow("SELECT username FROM users WHERE objectId = ? ORDER BY id LIMIT 1", objectId);
    if (!row) return std::nullopt;
    auto name = row->text("username");
    if (name && name->empty()) return std::nullopt;
    return name;
}

// ---- match metadata

StoreResult DatabaseManager::updateMetaDataForMatchWithObjectId(
    const std::optional<MatchMetaData>& meta, const std::optional<std::string>& matchObjectId) {
    if (!meta || !matchObjectId) return skipped();
    if (!db_.isOpen()) return notOpen();

    // The old row is read inside the transaction because its values are written back below.
    SqliteTransaction tx(db_);
    if (!tx.ok()) return failure(tx.error());
    const SqlResult found = db_.run(
        "SELECT * FROM matchMetaData WHERE matchObjectId = ? ORDER BY id LIMIT 1", {*matchObjectId});
    if (!found.ok) return failure(found.error);
    const bool existed = !found.rows.empty();

    std::vector<SqlValue> values;
    // A given value wins over the stored one, and the stored one over the default. With only
    // racksSaved given and a stored currentGameNo of 3, the 3 is written again. Names outside
    // metaColumns() are ignored.
    for (const auto& column : metaColumns()) {
        if (auto given = meta->find(column); given != meta->end()) {
            values.emplace_back(given->second);
        } else if (existed) {
            values.emplace_back(found.rows.front().text(column).value_or(""));
        } else {
            // Only the guess count starts as a number; an empty currentGameNo or time stamp later
            // reads as none.
            values.emplace_back(std::string(column == metaDataColumns::numberOfWordGuessesMade ? "0" : ""));
        }
    }
    values.emplace_back(*matchObjectId);
    const SqlResult written =
        existed ? db_.run("UPDATE matchMetaData SET lastSentPushMessage = ?, "
                          "numberOfWordGuessesMade = ?, currentGameNo = ?, racksSaved = ?, "
                          "challengeAccepted = ?, boardUpdatedTimeStamp = ? WHERE matchObjectId = ?",
                          values)
                : db_.run("INSERT INTO matchMetaData (lastSentPushMessage, numberOfWordGuessesMade, "
                          "currentGameNo, racksSaved, challengeAccepted, boardUpdatedTimeStamp, "
                          "matchObjectId) VALUES (?, ?, ?, ?, ?, ?, ?)",
                          values);
    if (!written.ok) return failure(written.error);
    if (!tx.commit()) return failure(tx.error());
    return done(existed);
}

MatchMetaData DatabaseManager::metaDataForMatchWithObjectId(const std::string& matchObjectId) {
    MatchMetaData meta;
    const auto row = firstRow("SELECT * FROM matchMetaData WHERE matchObjectId = ? ORDER BY id LIMIT 1",
                              matchObjectId);
    if (!row) return meta;
    // Columns holding NULL are left out. The result also contains id and matchObjectId, which
    // change nothing if passed back, as the update does not look them up.
    for (const auto& [column, value] : row->columns()) {
        if (value) meta[column] = *value;
    }
    return meta;
}

// 0 stands for no row, and also for a closed store or failed query. None means the row exists but
// its stamp is no number, for instance the empty text of a new row.
std::optional<std::int64_t> DatabaseManager::timeStampForMatchWithObjectId(
    const std::string& matchObjectId) {
    const auto row = firstRow(
        "SELECT boardUpdatedTimeStamp FROM matchMetaData WHERE matchObjectId = ? ORDER BY id LIMIT 1",
        matchObjectId);
    if (!row) return 0;
    return asNumber(row->text("boardUpdatedTimeStamp"));
}

// Same distinction as for the time stamp, with 1 as the game number when no row is found.
std::optional<std::int64_t> DatabaseManager::currentGameNoForMatchWithObjectId(
    const std::string& matchObjectId) {
    const auto row = firstRow(
        "SELECT currentGameNo FROM matchMetaData WHERE matchObjectId = ? ORDER BY id LIMIT 1",
        matchObjectId);
    if (!row) return 1;
    return asNumber(row->text("currentGameNo"));
}

StoreResult DatabaseManager::removeMatchMetaDataForMatchWithMatchObjectId(
    const std::optional<std::string>& matchObjectId) {
    if (!matchObjectId) return skipped();
    if (!db_.isOpen()) return notOpen();
    const SqlResult removed =
        db_.run("DELETE FROM matchMetaData WHERE matchObjectId = ?", {*matchObjectId});
    if (!removed.ok) return failure(removed.error);
    return done(removed.changes > 0);
}

// ---- user defaults

StoreResult DatabaseManager::userDefaultsUpdateValueWithKey(const std::optional<std::string>& value,
                                                            const std::optional<std::string>& key) {
    // Empty text is a value and gets stored; only an absent value or key is skipped.
    if (!value || !key) return skipped();
    if (!db_.isOpen()) return notOpen();
    SqliteTransaction tx(db_);
    if (!tx.ok()) return failure(tx.error());
    // key is an SQL keyword, hence the quotes around the column names.
    const SqlResult found =
        db_.run("SELECT id FROM userDefaults WHERE \"key\" = ? LIMIT 1", {*key});
    if (!found.ok) return failure(found.error);
    const bool existed = !found.rows.empty();
    const SqlResult written =
        existed ? db_.run("UPDATE userDefaults SET \"value\" = ? WHERE \"key\" = ?", {*value, *key})
                : db_.run("INSERT INTO userDefaults (\"key\", \"value\") VALUES (?, ?)", {*key, *value});
    if (!written.ok) return failure(written.error);
    if (!tx.commit()) return failure(tx.error());
    return done(existed);
}

// None covers a missing key, a NULL value and an unavailable store; load() seeds a setting when it
// gets none.
std::optional<std::string> DatabaseManager::userDefaultsValueForKey(const std::string& key) {
    const auto row =
        firstRow("SELECT \"value\" FROM userDefaults WHERE \"key\" = ? ORDER BY id LIMIT 1", key);
    if (!row) return std::nullopt;
    return row->text("value");
}

// Removing devicePushId or the sounds setting lasts only until the next load(), which seeds it
// again.
StoreResult DatabaseManager::userDefaultsRemoveValueWithKey(const std::optional<std::string>& key) {
    if (!key) return skipped();
    if (!db_.isOpen()) return notOpen();
    const SqlResult removed = db_.run("DELETE FROM userDefaults WHERE \"key\" = ?", {*key});
    if (!removed.ok) return failure(removed.error);
    return done(removed.changes > 0);
}

}  // namespace wd

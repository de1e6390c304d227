#pragma once
// The local store: pass-and-play matches, the per-match data only this device knows, the
// user defaults and the users who logged in here, all in "database.sqlite3" in the documents
// directory. Passwords and session tokens live in the secure storage instead. Every value
// is a bound parameter and every write is one transaction in a write-ahead log, so a failed
// or interrupted write leaves the previous state whole. A store that cannot open keeps working without a database:
// reads find nothing and writes report failure.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/SecureStorage.h"
#include "platform/Sqlite.h"

namespace wd {

// Keys of the user defaults table.
namespace userDefaultKeys {
inline const std::string devicePushId = "devicePushId";
inline const std::string deviceType = "deviceType";
inline const std::string sounds = "sounds";
inline const std::string loggedInUser = "loggedInUser";
inline const std::string currentPushMessage = "currentPushMessage";
inline const std::string allMatchesFetchedTimeStamp = "allMatchesFetchedTimeStamp";
inline const std::string expiredMatchesCheckedTimeStamp = "expiredMatchesCheckedTimeStamp";
inline const std::string badgeUpdatedTimeStamp = "badgeUpdatedTimeStamp";
inline const std::string userViewedNewMatchHelper = "userViewedNewMatchHelper";
// This profile's random installation id, sent with every backend request.
inline const std::string installationId = "installationId";
}  // namespace userDefaultKeys

// Columns of a match's metadata row.
namespace metaDataColumns {
inline const std::string lastSentPushMessage = "lastSentPushMessage";
inline const std::string numberOfWordGuessesMade = "numberOfWordGuessesMade";
inline const std::string currentGameNo = "currentGameNo";
inline const std::string racksSaved = "racksSaved";
inline const std::string challengeAccepted = "challengeAccepted";
inline const std::string boardUpdatedTimeStamp = "boardUpdatedTimeStamp";
}  // namespace metaDataColumns

// A match's metadata row, or the part of one to write: column -> text ("true"/"false",
// numbers as decimal text). Columns that are not metadata columns are ignored on write.
using MatchMetaData = std::map<std::string, std::string>;

// A user as the store keeps it; a field without a value is one the record does not carry.
struct StoredUser {
    std::optional<std::string> username;
    std::optional<std::string> email;
    std::optional<std::string> objectId;
    std::optional<std::string> deviceType;
    std::optional<std::string> devicePushId;
    std::optional<std::string> password;      // secure storage only
    std::optional<std::string> sessionToken;  // secure storage only

    // The text fields of a user record as JSON; null and non-text values are not carried.
    [[nodiscard]] static StoredUser fromJson(const nlohmann::json& record);
};

// What a writing operation did.
struct StoreResult {
    enum class Status { done, skipped, failed };
    Status status = Status::done;
    bool rowExisted = false;  // the row was there before (the operation's true/false)
    std::string error;        // why it failed

    [[nodiscard]] bool ok() const { return status == Status::done; }
    [[nodiscard]] bool failed() const { return status == Status::failed; }
};

class DatabaseManager {
public:
    static constexpr const char* fileName = "database.sqlite3";

    // busyTimeout: how long a write waits for another process's lock on the file.
    DatabaseManager(std::filesystem::path documentsDirectory, platform::SecureStorage& secrets,
                    std::chrono::milliseconds busyTimeout = std::chrono::milliseconds(1000));
    ~DatabaseManager();
    DatabaseManager(const DatabaseManager&) = delete;
    DatabaseManager& operator=(const DatabaseManager&) = delete;

    // Opens (or creates) the file, creates missing tables and seeds the defaults
    // devicePushId "simulator" and sounds "true" when missing. False, with a message on
    // stderr, when the store cannot be used; the file is then left as it was.
    bool load();
    // The app came back to the foreground: reopens the database when it is not open.
    void applicationDidResume();
    [[nodiscard]] bool isOpen() const { return db_.isOpen(); }
    [[nodiscard]] const std::filesystem::path& databasePath() const { return file_; }
    // The last failure, for messages.
    [[nodiscard]] const std::string& lastError() const { return lastError_; }

    // Inserts or replaces the whole match (by its objectId); skipped without an objectId.
    StoreResult savePassAndPlayMatchState(const nlohmann::json& match);
    // objectId -> match; a row whose text does not parse is skipped and left in the table.
    [[nodiscard]] std::map<std::string, nlohmann::json> getAllStoredPassAndPlayMatches();
    StoreResult removePassAndPlayMatchWithObjectId(const std::optional<std::string>& objectId);

    // Writes the fields the record carries; rowExisted when the username already had a row.
    StoreResult updateDatabaseWithUser(const StoredUser& user);
    [[nodiscard]] std::optional<std::string> passwordForUser(const StoredUser& user);
    [[nodiscard]] std::optional<std::string> sessionTokenForUser(const StoredUser& user);
    // The username of the first stored user with that backend id, or none.
    [[nodiscard]] std::optional<std::string> usernameForObjectId(const std::string& objectId);

    // Merges meta into the match's row, or inserts one; rowExisted when it had a row.
    StoreResult updateMetaDataForMatchWithObjectId(const std::optional<MatchMetaData>& meta,
                                                   const std::optional<std::string>& matchObjectId);
    // The first row of the match, id and matchObjectId included; empty without one.
    [[nodiscard]] MatchMetaData metaDataForMatchWithObjectId(const std::string& matchObjectId);
    // 0 without a row; none when the row holds empty text.
    [[nodiscard]] std::optional<std::int64_t> timeStampForMatchWithObjectId(
        const std::string& matchObjectId);
    // 1 without a row; none when the row holds empty text.
    [[nodiscard]] std::optional<std::int64_t> currentGameNoForMatchWithObjectId(
        const std::string& matchObjectId);
    StoreResult removeMatchMetaDataForMatchWithMatchObjectId(
        const std::optional<std::string>& matchObjectId);

    // The value comes first; skipped when either is none.
    StoreResult userDefaultsUpdateValueWithKey(const std::optional<std::string>& value,
                                               const std::optional<std::string>& key);
    [[nodiscard]] std::optional<std::string> userDefaultsValueForKey(const std::string& key);
    StoreResult userDefaultsRemoveValueWithKey(const std::optional<std::string>& key);

private:
    std::optional<bool> tableIsPresent(const char* name, const std::vector<std::string>& columns);
    void unusable(const std::string& why);
    StoreResult failure(const std::string& why);
    StoreResult notOpen();
    std::optional<platform::SqlRow> firstRow(const char* sql, const std::string& param);
    std::optional<std::string> secret(const StoredUser& user, const char* key);

    std::filesystem::path file_;
    platform::SecureStorage& secrets_;
    std::chrono::milliseconds busyTimeout_;
    platform::SqliteDatabase db_;
    bool writeAheadLog_ = false;  // this store switched the file to a write-ahead log
    std::string lastError_;
};

}  // namespace wd

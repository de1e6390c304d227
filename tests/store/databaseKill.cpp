// A process killed in the middle of saving leaves the old or the new match, never a torn
// row: a child saves a large match in a loop and is killed (SIGKILL) while it does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <iostream>

#include "core/DatabaseManager.h"
#include "platform/SecureStorage.h"
#include "platform/Sqlite.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A match of several pages, so that one save writes many pages of the file.
json bigMatch(std::int64_t counter) {
    json match = {{"objectId", "killed-match"}, {"matchType", "passAndPlay"}, {"lastSaved", counter}};
    json tiles = json::object();
    for (int key = 1; key <= 200; ++key) {
        tiles[std::to_string(key)] = {{"loc", "board"}, {"row", key % 15}, {"col", key / 15},
                                      {"apl", true}, {"counter", counter}};
    }
    match["games"] = {{"1", {{"tileInfo", tiles}, {"endGameMessage", std::string(4000, 'e')}}}};
    match["counter"] = counter;
    return match;
}

// The child: saves ever newer states and reports each finished save on the pipe.
[[noreturn]] void saveForever(const fs::path& documents, std::int64_t first, int ackFd) {
    platform::MemorySecureStorage secrets;
    wd::DatabaseManager store(documents, secrets, std::chrono::milliseconds(1000));
    if (!store.load()) ::_exit(2);
    for (std::int64_t counter = first;; ++counter) {
        if (!store.savePassAndPlayMatchState(bigMatch(counter)).ok()) ::_exit(3);
        if (::write(ackFd, &counter, sizeof counter) != sizeof counter) ::_exit(4);
    }
}

TEST(DatabaseKill, AKilledSaveLeavesTheOldOrTheNewMatchWhole) {
    std::string pattern = (fs::path(::testing::TempDir()) / "store-kill-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path documents = pattern;

    int killedInsideASave = 0;
    for (int round = 0; round < 6; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const std::int64_t first = 1'000'000 * (round + 1);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            saveForever(documents, first, pipeFds[1]);
        }
        ::close(pipeFds[1]);

        // Let the child finish a different number of saves each round.
        std::int64_t lastAcked = 0;
        const int wanted = 5 + 7 * round;
        for (int got = 0; got < wanted; ++got) {
            ASSERT_EQ(::read(pipeFds[0], &lastAcked, sizeof lastAcked),
                      static_cast<ssize_t>(sizeof lastAcked))
                << "the saving child stopped early";
        }
        // Then wait (a bounded number of looks) for the child to be inside a transaction: its
        // rollback journal filling, or its write-ahead log growing past where it stood.
        const std::string base = (documents / wd::DatabaseManager::fileName).string();
        auto sizeOf = [](const std::string& file) -> long long {
            struct stat info {};
            return ::stat(file.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
        };
        const long long logAtStart = sizeOf(base + "-wal");
        auto insideASave = [&] { return sizeOf(base + "-journal") > 0 || sizeOf(base + "-wal") > logAtStart; };
        bool seen = false;
        for (int look = 0; look < 2'000'000 && !(seen = insideASave()); ++look) {
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Saves finished after the last read count too: drain what the child reported.
        std::int64_t more = 0;
        while (::read(pipeFds[0], &more, sizeof more) == static_cast<ssize_t>(sizeof more)) {
            lastAcked = more;
        }
        ::close(pipeFds[0]);

        if (seen) ++killedInsideASave;
        {
            platform::SqliteDatabase db;
            ASSERT_TRUE(db.open(documents / wd::DatabaseManager::fileName));
            const auto check = db.run("PRAGMA integrity_check");
            ASSERT_TRUE(check.ok) << check.error;
            EXPECT_EQ(check.rows.at(0).text("integrity_check"), "ok");
        }
        platform::MemorySecureStorage secrets;
        wd::DatabaseManager store(documents, secrets, std::chrono::milliseconds(1000));
        ASSERT_TRUE(store.load());
        const auto matches = store.getAllStoredPassAndPlayMatches();
        ASSERT_EQ(matches.size(), 1u) << "round " << round;
        const json& match = matches.at("killed-match");
        const std::int64_t counter = match.at("counter").get<std::int64_t>();
        EXPECT_TRUE(counter == lastAcked || counter == lastAcked + 1)
            << "round " << round << ": stored " << counter << ", last finished save " << lastAcked;
        EXPECT_EQ(match, bigMatch(counter)) << "round " << round;
    }
    std::cout << killedInsideASave << " of 6 kills came while a save was being written\n";
    fs::remove_all(documents);
}

}  // namespace

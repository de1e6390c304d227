// The turn's failed word checks live in the match's local metadata row.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "core/DatabaseManager.h"
#include "game/rules/WordGuesses.h"
#include "platform/SecureStorage.h"

namespace wd {
namespace {

namespace fs = std::filesystem;

TEST(WordGuesses, KeptPerMatchAcrossAStartOfTheGame) {
    std::string pattern = (fs::path(::testing::TempDir()) / "guesses-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    platform::MemorySecureStorage secrets;
    {
        // The first manager is gone before the second opens the same folder, so the later values
        // must come from what was stored.
        DatabaseManager db(pattern, secrets);
        ASSERT_TRUE(db.load());
        EXPECT_EQ(wordGuessesMadeForMatch(db, "m1"), 0) << "no row yet";
        db.updateMetaDataForMatchWithObjectId(MatchMetaData{}, std::string("m2"));
        EXPECT_EQ(wordGuessesMadeForMatch(db, "m2"), 0) << "a new row starts at 0";
        // m1 still has no row here, while m2 got one above, so the setter is tried both with and
        // without an existing row.
        setWordGuessesMadeForMatch(db, "m1", 2);
        setWordGuessesMadeForMatch(db, "m2", 5);
        // Going from 5 back to 0 checks that a reset is stored as well; reading 5 after the
        // reopening would mean it was lost.
        setWordGuessesMadeForMatch(db, "m2", 0);
    }
    DatabaseManager again(pattern, secrets);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(wordGuessesMadeForMatch(again, "m1"), 2);
    EXPECT_EQ(wordGuessesMadeForMatch(again, "m2"), 0);
    fs::remove_all(pattern);
}

}  // namespace
}  // namespace wd

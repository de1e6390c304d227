// The secure storage on a real Secret Service. scripts/test runs the suites inside a private
// D-Bus session with an unlocked gnome-keyring; elsewhere these tests are skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/DatabaseManager.h"
#include "platform/SecureStorage.h"

using platform::SecretServiceStorage;
namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds wait{3000};

// These tests write to a real keyring that outlives the process. The process id in the user names
// keeps runs side by side from touching each other's entries, and TearDown removes whatever a test
// left.
class SecretServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        // An empty variable counts as unset. A skip in SetUp keeps the test body from running, but
        // gtest still calls TearDown.
        if (bus == nullptr || *bus == '\0') {
            GTEST_SKIP() << "DBUS_SESSION_BUS_ADDRESS is not set: run under a D-Bus session with an "
                            "unlocked keyring (scripts/test starts one)";
        }
        std::string whyNot;
        storage = SecretServiceStorage::connect(wait, &whyNot);
        if (!storage) GTEST_SKIP() << "no usable Secret Service on this session bus: " << whyNot;
    }
    void TearDown() override {
        // After a skip there is no connection and nothing to tidy up.
        if (!storage) return;
        // Tries all four pairs of name and key, stored or not, because removing an entry that does
        // not exist succeeds.
        for (const auto& name : {user, other}) {
            for (const char* key : {"password", "sessionToken"}) storage->remove(name, key);
        }
    }

    std::unique_ptr<SecretServiceStorage> storage;
    const std::string user = "wd-test-ann-" + std::to_string(::getpid());
    const std::string other = "wd-test-bob-" + std::to_string(::getpid());
};

TEST_F(SecretServiceTest, StoresLooksUpReplacesAndRemoves) {
    EXPECT_EQ(storage->kind(), "Secret Service");
    EXPECT_EQ(storage->lookup(user, "password"), std::nullopt);
    // Three of the four pairs are stored, so the lookups below show that name and key both take
    // part in finding a secret: the missing token of the second user must not be answered with
    // that of the first.
    ASSERT_TRUE(storage->store(user, "password", "pw1")) << storage->lastError();
    ASSERT_TRUE(storage->store(user, "sessionToken", "r:abc")) << storage->lastError();
    ASSERT_TRUE(storage->store(other, "password", "pw2")) << storage->lastError();
    EXPECT_EQ(storage->lookup(user, "password"), "pw1");
    EXPECT_EQ(storage->lookup(user, "sessionToken"), "r:abc");
    EXPECT_EQ(storage->lookup(other, "password"), "pw2");
    EXPECT_EQ(storage->lookup(other, "sessionToken"), std::nullopt);

    // Storing again under the same name and key replaces the old value, and the later removal
    // leaves no older one to be found.
    ASSERT_TRUE(storage->store(user, "password", "pw3"));
    EXPECT_EQ(storage->lookup(user, "password"), "pw3");
    EXPECT_TRUE(storage->remove(user, "password")) << storage->lastError();
    EXPECT_EQ(storage->lookup(user, "password"), std::nullopt);
    EXPECT_EQ(storage->lookup(user, "sessionToken"), "r:abc");
    EXPECT_TRUE(storage->remove(user, "password"));  // nothing held: still fine
}

TEST_F(SecretServiceTest, KeepsOddSecretsExactlyAndAcrossConnections) {
    // UTF-8 bytes, both kinds of quotes, a percent sign and a semicolon would come back changed if
    // the value were escaped or decoded on the way.
    const std::string odd = "p\xc3\xa4ss word 'q' \"x\" %41 ; DROP";
    ASSERT_TRUE(storage->store(user, "password", odd)) << storage->lastError();
    std::string whyNot;
    // A second connection reads the value, so it cannot come from something the first object
    // remembers.
    auto again = SecretServiceStorage::connect(wait, &whyNot);
    ASSERT_NE(again, nullptr) << whyNot;
    EXPECT_EQ(again->lookup(user, "password"), odd);
}

TEST_F(SecretServiceTest, TheFactoryChoosesTheSecretService) {
    auto chosen = platform::makeSecureStorage(wait, wait);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->kind(), "Secret Service");
    // Its calls run on a worker; what it stores is in the keyring, not only in memory.
    ASSERT_TRUE(chosen->store(user, "sessionToken", "r:through-the-worker"));
    EXPECT_EQ(chosen->lookup(user, "sessionToken"), "r:through-the-worker");
    // Asks through the fixture's own connection, which did not do the storing.
    EXPECT_EQ(storage->lookup(user, "sessionToken"), "r:through-the-worker");
    EXPECT_TRUE(chosen->remove(user, "sessionToken"));
    EXPECT_EQ(storage->lookup(user, "sessionToken"), std::nullopt);
}

TEST_F(SecretServiceTest, TheStoreKeepsCredentialsThereAndNotInItsFile) {
    // mkdtemp replaces the X characters in place, so the string must be writable and holds the
    // real directory name afterwards.
    std::string pattern = (fs::path(::testing::TempDir()) / "store-secrets-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path documents = pattern;
    {
        wd::DatabaseManager store(documents, *storage);
        ASSERT_TRUE(store.load());
        wd::StoredUser ann;
        ann.username = user;
        ann.password = "secret-pw-123";
        ann.sessionToken = "r:secret-token-456";
        ASSERT_TRUE(store.updateDatabaseWithUser(ann).ok());
        // An update without a password or a token must leave the stored ones alone. It meets the
        // row of the first update, as the username is the same, and the secrets are checked after
        // the reopening below.
        wd::StoredUser noToken;
        noToken.username = user;
        noToken.email = "ann@example.org";
        ASSERT_TRUE(store.updateDatabaseWithUser(noToken).rowExisted);
    }
    std::string whyNot;
    auto later = SecretServiceStorage::connect(wait, &whyNot);
    ASSERT_NE(later, nullptr) << whyNot;
    wd::DatabaseManager store(documents, *later);  // a later start of the game
    ASSERT_TRUE(store.load());
    wd::StoredUser ann;
    ann.username = user;
    EXPECT_EQ(store.passwordForUser(ann), "secret-pw-123");
    EXPECT_EQ(store.sessionTokenForUser(ann), "r:secret-token-456");

    // Reads the whole database file as raw bytes. SQLite keeps text unencrypted, so a secret
    // written to a column would be found by a plain search.
    std::ifstream in(documents / wd::DatabaseManager::fileName, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("secret-pw-123"), std::string::npos);
    EXPECT_EQ(bytes.find("secret-token-456"), std::string::npos);
    fs::remove_all(documents);
}

}  // namespace

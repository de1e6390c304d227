// The local store over a Secret Service that stops answering after start: a login's
// credentials still hold for the run, the row is written, the failure is reported, and
// neither the password nor the token reaches the database file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/DatabaseManager.h"
#include "platform/SecureStorage.h"
#include "support/StallingSecureStorage.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

TEST(StalledSecretService, ALoginsCredentialsHoldForTheRunAndStayOutOfTheFile) {
    // mkdtemp writes the real name over the trailing XXXXXX, so the string must be mutable and the
    // folder path is taken from it only after the call.
    std::string pattern = (fs::path(::testing::TempDir()) / "stalled-secrets-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path documents = pattern;

    wd::testing::StallingSecureStorage service;
    platform::WorkerSecureStorage secrets(std::make_unique<wd::testing::BorrowedSecureStorage>(service), 50ms);
    // Locals are destroyed in reverse order: release goes first, then secrets, then the service
    // that both were built on.
    const wd::testing::ReleaseAtEnd release(service);
    {
        wd::DatabaseManager store(documents, secrets);
        ASSERT_TRUE(store.load());
        // The stall begins only after load has succeeded, so it is the save below that meets the
        // silent service.
        service.stall();

        wd::StoredUser ann;
        ann.username = "ann";
                ann.password = "secret-pw-123";
        ann.sessionToken = "r:secret-token-456";
        const wd::StoreResult result = store.updateDatabaseWithUser(ann);
        EXPECT_TRUE(result.failed()) << "the caller learns the service did not keep them";
        EXPECT_NE(result.error.find("Secret Service"), std::string::npos) << result.error;
        // Both the password and the token contain "secret-", so this one search covers them both.
        EXPECT_EQ(result.error.find("secret-"), std::string::npos) << "no secret in the message";

        // The lookup carries only the username, so the credentials must come from the store and
        // not from ann.
        wd::StoredUser lookup;
        lookup.username = "ann";
        EXPECT_EQ(store.passwordForUser(lookup), "secret-pw-123");
        EXPECT_EQ(store.sessionTokenForUser(lookup), "r:secret-token-456");
    }
    std::ifstream in(documents / wd::DatabaseManager::fileName, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Finding the name also shows that the file was really read; the two absences below would hold
    // for an empty or missing file too.
    EXPECT_NE(bytes.find("ann"), std::string::npos) << "the row was written all the same";
    EXPECT_EQ(bytes.find("secret-pw-123"), std::string::npos);
    EXPECT_EQ(bytes.find("secret-token-456"), std::string::npos);
    fs::remove_all(documents);
}

}  // namespace

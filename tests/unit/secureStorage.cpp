#include "platform/SecureStorage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using platform::MemorySecureStorage;

namespace {

TEST(MemorySecureStorage, StoresLooksUpReplacesAndRemovesPerUsernameAndKey) {
    MemorySecureStorage storage;
    EXPECT_EQ(storage.lookup("ann", "password"), std::nullopt);
    EXPECT_TRUE(storage.store("ann", "password", "pw1"));
    EXPECT_TRUE(storage.store("ann", "sessionToken", "r:abc"));
    EXPECT_TRUE(storage.store("bob", "password", "pw2"));
    EXPECT_EQ(storage.lookup("ann", "password"), "pw1");
    EXPECT_EQ(storage.lookup("ann", "sessionToken"), "r:abc");
    EXPECT_EQ(storage.lookup("bob", "password"), "pw2");
    EXPECT_EQ(storage.lookup("bob", "sessionToken"), std::nullopt);

    EXPECT_TRUE(storage.store("ann", "password", "pw3"));
    EXPECT_EQ(storage.lookup("ann", "password"), "pw3");
    EXPECT_TRUE(storage.remove("ann", "password"));
    EXPECT_EQ(storage.lookup("ann", "password"), std::nullopt);
    EXPECT_EQ(storage.lookup("ann", "sessionToken"), "r:abc");
    EXPECT_TRUE(storage.remove("nobody", "password"));  // nothing held either way
    EXPECT_EQ(storage.kind(), "memory");
}

TEST(MemorySecureStorage, KeepsSecretsExactly) {
    MemorySecureStorage storage;
    const std::string odd = "p\xc3\xa4ss word 'quoted' \"x\" %41\n";
    EXPECT_TRUE(storage.store("user with space", "password", odd));
    EXPECT_TRUE(storage.store("", "password", ""));
    EXPECT_EQ(storage.lookup("user with space", "password"), odd);
    EXPECT_EQ(storage.lookup("", "password"), "");
}

// Restores one environment variable when the test ends.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) saved_ = v;
        ::unsetenv(name);
    }
    ~EnvironmentGuard() {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(SecureStorageFactory, WithoutASessionBusKeepsSecretsInMemory) {
    const EnvironmentGuard bus("DBUS_SESSION_BUS_ADDRESS");
    const EnvironmentGuard runtime("XDG_RUNTIME_DIR");
    std::string whyNot;
    EXPECT_EQ(platform::SecretServiceStorage::connect(std::chrono::milliseconds(500), &whyNot),
              nullptr);
    EXPECT_NE(whyNot.find("D-Bus"), std::string::npos) << whyNot;

    ::testing::internal::CaptureStderr();
    auto storage = platform::makeSecureStorage(std::chrono::milliseconds(500));
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->kind(), "memory");
    EXPECT_NE(said.find("in memory for this run only"), std::string::npos) << said;
    EXPECT_TRUE(storage->store("ann", "password", "pw"));
    EXPECT_EQ(storage->lookup("ann", "password"), "pw");
}

}  // namespace

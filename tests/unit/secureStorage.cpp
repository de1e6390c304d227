/*
 * Checks secret storage in three layers: a plain in-memory store, the factory that falls back to
 * it when no session bus can be reached, and a wrapper that makes the calls to a slow storage on a
 * worker thread. In the worker tests the caller waits only up to a time bound; after that a write
 * stays queued for the storage and readable from memory. The test double behind the worker counts
 * its calls and can be stalled and released, so the tests can tell an answer from memory from one
 * that reached the storage. A stalled storage must be released before the wrapper can finish
 * closing.
 */
#include "platform/SecureStorage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "support/StallingSecureStorage.h"

using platform::MemorySecureStorage;

namespace {

// A secret is found by username and key together, so ann's and bob's passwords stay apart. A
// missing entry gives nullopt, a second store replaces the first, and removing something that is
// not held still counts as success.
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
    // Holds a two-byte UTF-8 letter, both kinds of quotes, a space, a newline and %41, which would
    // come back as A if the storage decoded percent escapes.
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
        // The value is copied before unsetenv, because the pointer from getenv may not stay valid
        // after the environment changes.
        if (const char* v = std::getenv(name)) saved_ = v;
        ::unsetenv(name);
    }
    ~EnvironmentGuard() {
        // A variable that was not set beforehand has nothing saved and is left as it is.
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
    }
    // A copy would restore the same variable a second time, perhaps after a later change.
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(SecureStorageFactory, WithoutASessionBusKeepsSecretsInMemory) {
    const EnvironmentGuard bus("DBUS_SESSION_BUS_ADDRESS");
    // Clearing the bus address is not enough, since D-Bus clients can also find the session bus
    // through a socket in the runtime directory.
    const EnvironmentGuard runtime("XDG_RUNTIME_DIR");
    std::string whyNot;
    EXPECT_EQ(platform::SecretServiceStorage::connect(std::chrono::milliseconds(500), &whyNot),
              nullptr);
    EXPECT_NE(whyNot.find("D-Bus"), std::string::npos) << whyNot;

    ::testing::internal::CaptureStderr();
    // The factory turns the failed connection into a working memory store and says on stderr that
    // secrets will not outlast the run. The capture surrounds this call alone.
    auto storage = platform::makeSecureStorage(std::chrono::milliseconds(500));
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->kind(), "memory");
    EXPECT_NE(said.find("in memory for this run only"), std::string::npos) << said;
    EXPECT_TRUE(storage->store("ann", "password", "pw"));
    EXPECT_EQ(storage->lookup("ann", "password"), "pw");
}

// ---- a storage called on a worker

using namespace std::chrono_literals;
using platform::WorkerSecureStorage;
using wd::testing::BorrowedSecureStorage;
using wd::testing::ReleaseAtEnd;
using wd::testing::StallingSecureStorage;

// Until the worker has come back from every call (bounded, so a fault fails the test).
bool workerFree(const WorkerSecureStorage& storage) {
    for (int i = 0; i < 5000 && storage.waitingForStorage(); ++i) std::this_thread::sleep_for(1ms);
    return !storage.waitingForStorage();
}

// The storage behind the worker, holding one secret from an earlier run.
std::unique_ptr<BorrowedSecureStorage> serviceHolding(StallingSecureStorage& service, const std::string& username,
                                                      const std::string& secret) {
    service.store(username, "password", secret);
    // The setup store bypasses the worker and must not count, so later totals cover only calls
    // made through it. The service is borrowed and has to outlive the returned object.
    service.calls = 0;
    return std::make_unique<BorrowedSecureStorage>(service);
}

TEST(WorkerSecureStorage, AnAnsweringStorageIsReadAndWrittenThroughTheWorker) {
    StallingSecureStorage service;
    WorkerSecureStorage storage(serviceHolding(service, "ann", "from an earlier run"), 5s);
    EXPECT_EQ(storage.kind(), "Secret Service");

    EXPECT_EQ(storage.lookup("ann", "password"), "from an earlier run");
    EXPECT_TRUE(storage.store("ann", "sessionToken", "r:t"));
    EXPECT_EQ(storage.lookup("ann", "sessionToken"), "r:t");
    EXPECT_TRUE(storage.remove("ann", "password"));
    EXPECT_EQ(storage.lookup("ann", "password"), std::nullopt);
    EXPECT_EQ(storage.lookup("bob", "password"), std::nullopt);
    EXPECT_FALSE(storage.waitingForStorage());
    // Six calls are made before the last lookup's total is taken, and one is answered from memory:
    // lookup, store, remove, and the lookups of ann and bob reach the service, 5 in all.
    EXPECT_EQ(service.calls, 5) << "the run's own copy answers the lookup of what it stored";
}

TEST(WorkerSecureStorage, AStalledStorageNeverHoldsTheCallerAndTheCredentialStaysForTheRun) {
    StallingSecureStorage service;
    WorkerSecureStorage storage(serviceHolding(service, "bea", "kept by the service"), 50ms);
    // Declared after storage and so destroyed before it: the service is released even if an ASSERT
    // leaves early, and the worker's close does not wait on a stuck call.
    const ReleaseAtEnd release(service);

    service.stall();
    // False means not confirmed in time, not lost: the secret can be read back at once and the
    // write is still on its way.
    EXPECT_FALSE(storage.store("ann", "password", "pw")) << "not confirmed within the bound";
    EXPECT_TRUE(storage.waitingForStorage());
    EXPECT_EQ(storage.lookup("ann", "password"), "pw") << "held in memory for the run";

    // Nothing more waits on the stuck service: writes queue, lookups answer at once.
    EXPECT_FALSE(storage.store("ann", "sessionToken", "r:ann"));
    EXPECT_EQ(storage.lookup("ann", "sessionToken"), "r:ann");
    // The service does hold this secret, but a busy worker cannot ask for it. During a stall
    // nullopt therefore does not prove that nothing is stored.
    EXPECT_EQ(storage.lookup("bea", "password"), std::nullopt);
    EXPECT_FALSE(storage.remove("cal", "password"));
    EXPECT_EQ(service.calls, 1) << "only the first call reached the service";

    // The service comes back: the queued writes land, and it answers again.
    service.release();
    // The counts below are final only once the queue is empty, so the test stops here if it is
    // not.
    ASSERT_TRUE(workerFree(storage));
    // Checked before the next lookup, which adds a call of its own. The lookup made during the
    // stall was not queued, so it does not appear in the 3.
    EXPECT_EQ(service.calls, 3) << "the first store, the queued store and the queued remove";
    EXPECT_EQ(storage.lookup("bea", "password"), "kept by the service");
    EXPECT_TRUE(storage.store("bea", "sessionToken", "r:bea"));
}

TEST(WorkerSecureStorage, ClosingWhileTheStorageIsStalledDropsTheQueuedWrites) {
    StallingSecureStorage service;
    auto inner = std::make_unique<BorrowedSecureStorage>(service);
    auto storage = std::make_unique<WorkerSecureStorage>(std::move(inner), 20ms);
    service.stall();
    EXPECT_FALSE(storage->store("ann", "password", "pw"));
    EXPECT_FALSE(storage->store("ann", "sessionToken", "r:t"));
    // The close waits for the call in progress only; it ends when the service answers.
    std::thread answer([&service] {
        std::this_thread::sleep_for(30ms);
        service.release();
    });
    storage.reset();
    answer.join();
    // The one call is the password store that was in progress; the queued sessionToken store was
    // dropped and did not run after the release.
    EXPECT_EQ(service.calls, 1);
}

}  // namespace

#pragma once
// A secure storage that stops answering when told to, as a Secret Service that hangs after
// start: every call made while it is stalled blocks until the test releases it. Behind it
// the secrets live in memory. Safe to call from a worker thread.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/SecureStorage.h"

namespace wd::testing {

class StallingSecureStorage final : public platform::SecureStorage {
public:
    std::atomic<int> calls{0};  // calls that reached the storage, stalled ones included

    void stall() {
        std::lock_guard lock(mutex_);
        stalled_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            stalled_ = false;
        }
        wake_.notify_all();
    }

    bool store(const std::string& username, const std::string& key, const std::string& secret) override {
        std::unique_lock lock = enter();
        return secrets_.store(username, key, secret);
    }
    [[nodiscard]] std::optional<std::string> lookup(const std::string& username, const std::string& key) override {
        std::unique_lock lock = enter();
        return secrets_.lookup(username, key);
    }
    bool remove(const std::string& username, const std::string& key) override {
        std::unique_lock lock = enter();
        return secrets_.remove(username, key);
    }
    [[nodiscard]] std::string_view kind() const override { return "Secret Service"; }

private:
    std::unique_lock<std::mutex> enter() {
        ++calls;
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !stalled_; });
        return lock;
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stalled_ = false;
    platform::MemorySecureStorage secrets_;
};

// Hands every call on to a storage the test keeps, so it can be looked at after the
// storage that owned this one is gone.
class BorrowedSecureStorage final : public platform::SecureStorage {
public:
    explicit BorrowedSecureStorage(platform::SecureStorage& target) : target_(target) {}
    bool store(const std::string& username, const std::string& key, const std::string& secret) override {
        return target_.store(username, key, secret);
    }
    [[nodiscard]] std::optional<std::string> lookup(const std::string& username, const std::string& key) override {
        return target_.lookup(username, key);
    }
    bool remove(const std::string& username, const std::string& key) override { return target_.remove(username, key); }
    [[nodiscard]] std::string_view kind() const override { return target_.kind(); }

private:
    platform::SecureStorage& target_;
};

// Lets a stalled storage go when the test ends, however it ends, so the worker that is
// waiting on it can be joined.
class ReleaseAtEnd {
public:
    explicit ReleaseAtEnd(StallingSecureStorage& storage) : storage_(storage) {}
    ~ReleaseAtEnd() { storage_.release(); }
    ReleaseAtEnd(const ReleaseAtEnd&) = delete;
    ReleaseAtEnd& operator=(const ReleaseAtEnd&) = delete;

private:
    StallingSecureStorage& storage_;
};

}  // namespace wd::testing

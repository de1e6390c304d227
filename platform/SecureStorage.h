#pragma once
// Secrets (a password, a session token) kept per username and key. The desktop keeps
// them in the Secret Service (the user's keyring, over D-Bus); where none answers they
// stay in memory for the run only. Secrets are never written to a file or a log.
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class SecureStorage {
public:
    virtual ~SecureStorage() = default;
    // Replaces what is held for (username, key); false when the storage refused it.
    virtual bool store(const std::string& username, const std::string& key,
                       const std::string& secret) = 0;
    // The secret, or none when nothing is held (or the storage did not answer).
    [[nodiscard]] virtual std::optional<std::string> lookup(const std::string& username,
                                                            const std::string& key) = 0;
    // True when nothing is held for (username, key) afterwards.
    virtual bool remove(const std::string& username, const std::string& key) = 0;
    // Where the secrets live, for messages: "Secret Service" or "memory".
    [[nodiscard]] virtual std::string_view kind() const = 0;
};

// Secrets for this run only.
class MemorySecureStorage final : public SecureStorage {
public:
    bool store(const std::string& username, const std::string& key,
               const std::string& secret) override;
    [[nodiscard]] std::optional<std::string> lookup(const std::string& username,
                                                    const std::string& key) override;
    bool remove(const std::string& username, const std::string& key) override;
    [[nodiscard]] std::string_view kind() const override { return "memory"; }

private:
    std::map<std::pair<std::string, std::string>, std::string> secrets_;
};

// The Secret Service through libsecret, under the game's own schema with the attributes
// "username" and "key", in the default keyring. Every call waits at most `wait`.
class SecretServiceStorage final : public SecureStorage {
public:
    // A storage when a Secret Service answers within `wait` and its default keyring is
    // unlocked; else none, with the cause in *whyNot.
    [[nodiscard]] static std::unique_ptr<SecretServiceStorage> connect(
        std::chrono::milliseconds wait, std::string* whyNot = nullptr);
    ~SecretServiceStorage() override;
    SecretServiceStorage(const SecretServiceStorage&) = delete;
    SecretServiceStorage& operator=(const SecretServiceStorage&) = delete;

    bool store(const std::string& username, const std::string& key,
               const std::string& secret) override;
    [[nodiscard]] std::optional<std::string> lookup(const std::string& username,
                                                    const std::string& key) override;
    bool remove(const std::string& username, const std::string& key) override;
    [[nodiscard]] std::string_view kind() const override { return "Secret Service"; }

    // The error text of the last call that failed (never a secret).
    [[nodiscard]] const std::string& lastError() const;

private:
    struct Impl;
    explicit SecretServiceStorage(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Another storage, called on a worker thread so that one that stalls can't hold the event
// thread: each call is waited for at most `bound`. Every secret stored this run is also
// kept in memory and lookups see that copy first, so a credential the storage did not take
// in time still holds for the run. While the worker is still inside an earlier call that
// was given up on, nothing waits at all: lookups answer from memory, writes queue behind it.
class WorkerSecureStorage final : public SecureStorage {
public:
    // The inner storage must end every call in time of its own (SecretServiceStorage does,
    // after its wait): the destructor waits for the call in progress.
    WorkerSecureStorage(std::unique_ptr<SecureStorage> inner, std::chrono::milliseconds bound);
    ~WorkerSecureStorage() override;
    WorkerSecureStorage(const WorkerSecureStorage&) = delete;
    WorkerSecureStorage& operator=(const WorkerSecureStorage&) = delete;

    // False when the inner storage refused the secret or did not answer within the bound;
    // the secret is held in memory for the run either way.
    bool store(const std::string& username, const std::string& key,
               const std::string& secret) override;
    [[nodiscard]] std::optional<std::string> lookup(const std::string& username,
                                                    const std::string& key) override;
    // False when the inner storage did not confirm the removal in time; the run's copy is gone.
    bool remove(const std::string& username, const std::string& key) override;
    [[nodiscard]] std::string_view kind() const override { return kind_; }

    // True while a call that was given up on has not come back.
    [[nodiscard]] bool waitingForStorage() const;

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
    std::chrono::milliseconds bound_;
    std::string kind_;
    MemorySecureStorage run_;
};

// The Secret Service when one answers within `wait` (its calls then bounded by
// `callBound` on the caller's side, on a worker); otherwise memory for this run, with one
// line on stderr saying so.
[[nodiscard]] std::unique_ptr<SecureStorage> makeSecureStorage(
    std::chrono::milliseconds wait = std::chrono::milliseconds(1500),
    std::chrono::milliseconds callBound = std::chrono::milliseconds(250));

}  // namespace platform

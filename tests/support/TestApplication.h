#pragma once
// A private application for a test: manual clock, a fresh documents directory, secrets in
// memory, silent audio, the device pixel size the test asks for, and no backend (every
// request fails as unreachable on the next frame) unless the test brings its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/Options.h"

namespace wdtest {

inline std::filesystem::path freshDirectory(const std::string& stem) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::path(::testing::TempDir()) /
               (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir;
}

// No server: each request fails as unreachable when the transport is next polled.
class OfflineTransport final : public platform::HttpTransport {
public:
    platform::RequestId send(platform::HttpRequest, platform::HttpCompletion completion, platform::Scope* = nullptr) override {
        pending_.emplace_back(nextId_, std::move(completion));
        return nextId_++;
    }
    void cancel(platform::RequestId id) override { std::erase_if(pending_, [id](const auto& p) { return p.first == id; }); }
    void poll() override {
        auto due = std::move(pending_);
        pending_.clear();
        platform::HttpResponse failed;
        failed.failure = platform::HttpFailure::unreachable;
        for (auto& [id, completion] : due)
            if (completion) completion(failed);
    }
    [[nodiscard]] bool busy() const override { return !pending_.empty(); }

private:
    platform::RequestId nextId_ = 1;
    std::vector<std::pair<platform::RequestId, platform::HttpCompletion>> pending_;
};

// No network: every test fails and nothing is ever reported.
class OfflineConnectivity final : public platform::Connectivity {
public:
    bool testConnection() override { return false; }
    [[nodiscard]] bool canReportReachability() const override { return false; }
    void addReachabilityListener(ReachabilityListener, platform::Scope*) override {}
};

struct TestApplication {
    std::filesystem::path root = freshDirectory("app");
    std::unique_ptr<wd::Application> app;

    explicit TestApplication(int pixelWidth = 800, int pixelHeight = 1200, wd::Application::Backend backend = {},
                             std::vector<std::pair<std::string, std::string>> settings = {}) {
        wd::Options o;
        o.profile = "test";
        o.documentsDir = root / "documents";
        o.manualClock = o.memorySecrets = o.silentAudio = true;
        // No push inbox unless the test names one (the environment's would be the backend's).
        o.settings = {{"pixelWidth", std::to_string(pixelWidth)}, {"pixelHeight", std::to_string(pixelHeight)},
                      {"locale", "en_GB"}, {"pushDir", ""}};
        o.settings.insert(o.settings.end(), settings.begin(), settings.end());
        if (!backend.transport) backend.transport = std::make_unique<OfflineTransport>();
        if (!backend.connectivity) backend.connectivity = std::make_unique<OfflineConnectivity>();
        std::string error;
        app = wd::Application::create(o, &error, std::move(backend));
        if (!app) ADD_FAILURE() << "the application did not start: " << error;
    }
    ~TestApplication() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    wd::Application& operator*() { return *app; }
    wd::Application* operator->() { return app.get(); }
};

}  // namespace wdtest

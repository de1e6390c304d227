#pragma once
// A private application for a test: manual clock, a fresh documents directory, secrets in
// memory, silent audio, and the device pixel size the test asks for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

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

struct TestApplication {
    std::filesystem::path root = freshDirectory("app");
    std::unique_ptr<wd::Application> app;

    explicit TestApplication(int pixelWidth = 800, int pixelHeight = 1200) {
        wd::Options o;
        o.profile = "test";
        o.documentsDir = root / "documents";
        o.manualClock = o.memorySecrets = o.silentAudio = true;
        o.settings = {{"pixelWidth", std::to_string(pixelWidth)}, {"pixelHeight", std::to_string(pixelHeight)},
                      {"locale", "en_GB"}};
        std::string error;
        app = wd::Application::create(o, &error);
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

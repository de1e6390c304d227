#pragma once
// A test of whole applications against the local backend (scripts/backend start, then eval
// "$(scripts/backend env)"); skipped without one. It holds the backend's client and accounts,
// starts applications pointed at that backend, and runs their frames until what the test
// waits for has come.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "support/AppBackends.h"
#include "support/BackendAccounts.h"
#include "support/BackendClient.h"
#include "support/TestApplication.h"

namespace wdtest {

class AppOnBackend : public ::testing::Test {
protected:
    void SetUp() override {
        config = BackendConfig::fromEnvironment();
        if (!config) GTEST_SKIP() << "no local backend: run scripts/backend start and eval \"$(scripts/backend env)\"";
        client = std::make_unique<BackendClient>(*config);
        accounts = std::make_unique<BackendAccounts>(*client);
    }

    // The settings that point an application at this backend (and its push inbox folder).
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> backendSettings(const std::string& pushDir = "") const {
        return {{"parseServerURL", config->serverUrl},
                {"parseAppId", config->appId},
                {"parseAPIKey", config->apiKey},
                {"pushDir", pushDir}};
    }
    // An application on the network's HTTP client.
    [[nodiscard]] std::unique_ptr<TestApplication> start(const std::string& pushDir = "") const {
        return std::make_unique<TestApplication>(800, 1200, networkBackend(), backendSettings(pushDir));
    }

    // Frames until the condition holds, or `frames` frames of up to 17 ms of real waiting each.
    template <class F>
    static bool waitFor(wd::Application& app, F done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) app.advance(platform::Millis{17});
        return done();
    }
    // Frames until no request is under way.
    static void settle(wd::Application& app) {
        waitFor(app, [&] { return !app.http().busy() && app.parse().pendingRequestCount() == 0; });
    }
    // A short tap on the middle of an object.
    static void tap(wd::Application& app, const platform::DisplayObject* object) {
        ASSERT_NE(object, nullptr);
        const auto b = object->contentBounds();
        const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        app.stage().touch(platform::TouchPhase::Began, x, y);
        app.advance(platform::Millis{50});
        app.stage().touch(platform::TouchPhase::Ended, x, y);
    }

    std::optional<BackendConfig> config;
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<BackendAccounts> accounts;
};

}  // namespace wdtest

#pragma once
// Backends for a whole application under test: online with every request kept for the test
// to answer (ScriptedTransport), or the real local server.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "platform/Connectivity.h"
#include "platform/Http.h"
#include "support/ScriptedTransport.h"

namespace wdtest {

// Online: the reachability report answers "reachable" at once.
struct OnlineConnectivity final : platform::Connectivity {
    bool testConnection() override { return true; }
    [[nodiscard]] bool canReportReachability() const override { return true; }
    void addReachabilityListener(ReachabilityListener listener, platform::Scope*) override { listener(true); }
};

// A scripted transport, handed back through `transport`, and an online connection.
inline wd::Application::Backend scriptedBackend(wd::testing::ScriptedTransport*& transport) {
    auto owned = std::make_unique<wd::testing::ScriptedTransport>();
    transport = owned.get();
    return {std::move(owned), std::make_unique<OnlineConnectivity>()};
}

// The network's HTTP client and an online connection, for the real local server.
inline wd::Application::Backend networkBackend() {
    return {std::make_unique<platform::HttpClient>(), std::make_unique<OnlineConnectivity>()};
}

}  // namespace wdtest

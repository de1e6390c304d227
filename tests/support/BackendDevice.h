#pragma once
// One player's device against the local backend: its own transport, store and managers,
// logged in as the account, its manual clock set to the real time so that the client's
// deadlines match the server's.
#include <chrono>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include "support/BackendAccounts.h"
#include "support/GatedTransport.h"
#include "support/MatchManagers.h"

namespace wdtest {

struct BackendDevice {
    wd::testing::GatedTransport transport;
    MatchManagers m;

    BackendDevice(const BackendAccounts& accounts, const Account& account) : m(transport, accounts.parseConfig()) {
        m.user.loggedInUser.objectId = account.id;
        m.user.loggedInUser.username = account.username;
        m.parse.setSessionToken(account.token);
        m.app->manualClock()->setUnixStart(static_cast<std::int64_t>(std::time(nullptr)));
    }
    [[nodiscard]] bool idle() const { return m.parse.pendingRequestCount() == 0 && !transport.busy(); }
    wd::GameManager& games() { return m.gameManager; }
};

// Polls every device until the condition holds; each round moves the manual clocks on by a
// frame, so the managers' timers run while real answers arrive.
inline bool pumpUntil(const std::vector<BackendDevice*>& devices, const std::function<bool()>& done) {
    for (int i = 0; i < 20000; ++i) {
        for (BackendDevice* d : devices) {
            d->transport.poll();
            d->m.wait(platform::Millis{33});
        }
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace wdtest

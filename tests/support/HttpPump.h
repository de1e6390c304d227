#pragma once
// Polls an HTTP transport, as the event loop does each frame, until a condition holds.
// Real sockets need real waiting: a short sleep between rounds, bounded.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/Http.h"

namespace wd::testing {

inline bool pumpUntil(platform::HttpTransport& transport, const std::function<bool()>& done,
                      int maxRounds = 30000) {
    for (int i = 0; i < maxRounds; ++i) {
        transport.poll();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace wd::testing

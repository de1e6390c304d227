#pragma once
// The entry module's push listener. A registration (the platform's push token) records
// the device as a backend installation and keeps its id as the user default devicePushId,
// with the device type as deviceType; until one succeeds devicePushId stays "simulator".
// A remote push is kept, in arrival order, for the push router: a push that launched the
// app arrives before any match is fetched, and is not dropped for that.
#include <deque>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/PushService.h"
#include "platform/Scope.h"

namespace wd {

class DatabaseManager;
class Defaults;
class Parse;

class PushRegistration {
public:
    // Pushes kept beyond this many drop the oldest.
    static constexpr std::size_t maxKeptPushes = 64;

    PushRegistration(Parse& parse, DatabaseManager& database, const Defaults& defaults, std::string platformName,
                     std::string installationId);
    PushRegistration(const PushRegistration&) = delete;
    PushRegistration& operator=(const PushRegistration&) = delete;

    void handle(const platform::PushEvent& event);

    // "android", "winphone", "ios" for the phones' platform names; otherwise the platform
    // name in lower case ("linux").
    [[nodiscard]] static std::string deviceTypeFor(const std::string& platformName);
    // The installation record sent for a token.
    [[nodiscard]] nlohmann::json installationFor(const std::string& token) const;

    // The pushes waiting for the router, oldest first (their data: alert, badge, sound, custom).
    [[nodiscard]] std::deque<nlohmann::json>& keptPushes() { return kept_; }

private:
    void registered(const std::string& token);

    Parse& parse_;
    DatabaseManager& database_;
    const Defaults& defaults_;
    std::string deviceType_;
    std::string installationId_;
    std::deque<nlohmann::json> kept_;
    platform::Scope scope_;  // declared last
};

}  // namespace wd

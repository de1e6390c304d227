/*
 * Handles the two kinds of push event: a token becomes an installation record sent to the backend,
 * and a payload becomes an entry in a bounded queue. The token path is asynchronous, and its
 * answer writes the user defaults from a guarded callback. The queue is lent out by reference, so
 * its reader takes entries out itself.
 */
#include "app/PushRegistration.h"

#include <algorithm>
#include <cctype>

#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "match/Parse.h"

namespace wd {

PushRegistration::PushRegistration(Parse& parse, DatabaseManager& database, const Defaults& defaults,
                                   std::string platformName, std::string installationId)
    : parse_(parse),
      database_(database),
      defaults_(defaults),
      deviceType_(deviceTypeFor(platformName)),
      installationId_(std::move(installationId)) {}

std::string PushRegistration::deviceTypeFor(const std::string& platformName) {
    std::string lower = platformName;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char above 127 may be.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "android") return "android";
    if (lower == "winphone") return "winphone";
    if (lower == "iphone os" || lower == "ios" || lower == "ipados") return "ios";
    // An unlisted name passes through in lower case, so "Tizen" gives "tizen".
    return lower.empty() ? "linux" : lower;
}

nlohmann::json PushRegistration::installationFor(const std::string& token) const {
    nlohmann::json record{{"deviceType", deviceType_}, {"deviceToken", token}, {"channels", {""}}};
    if (!installationId_.empty()) record["installationId"] = installationId_;
    if (deviceType_ == "android") {
        record["GCMSenderId"] = defaults_.googleProjectNumber;
        record["pushType"] = "gcm";
    }
    return record;
}

void PushRegistration::handle(const platform::PushEvent& event) {
    if (event.kind == platform::PushEvent::Kind::registration) {
        if (!event.token.empty()) registered(event.token);
        return;
    }
    // With exceptions off, malformed JSON gives a discarded value, which the object test below
    // drops along with arrays and plain strings.
    auto payload = nlohmann::json::parse(event.payloadJson, nullptr, false);
    if (!payload.is_object()) return;
    // Appending comes before trimming, so the 65th push evicts the first.
    kept_.push_back(std::move(payload));
    while (kept_.size() > maxKeptPushes) kept_.pop_front();
}

void PushRegistration::registered(const std::string& token) {
    parse_.createInstallation(installationFor(token), scope_.guard([this](const ParseResponse& answer) {
        if (!answer.succeeded()) return;
        const auto id = answer.response.find("objectId");
        // Without a usable id neither default is written, so the id and device type change
        // together.
        if (id == answer.response.end() || !id->is_string() || id->get<std::string>().empty()) return;
        database_.userDefaultsUpdateValueWithKey(id->get<std::string>(), userDefaultKeys::devicePushId);
        database_.userDefaultsUpdateValueWithKey(deviceType_, userDefaultKeys::deviceType);
    }));
}

}  // namespace wd

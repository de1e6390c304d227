/*
 * Builds the device description from the settings and fills the gaps from elsewhere: the locale
 * from the environment, the device id from a hash. The pixel size is settled before the display
 * configuration, which is computed from it.
 */
#include "platform/DeviceInfo.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace platform {
namespace {

constexpr int maxPixels = 16384;

int pixelSetting(const Settings& s, std::string_view key, int fallback) {
    const long long v = s.getInt(key, fallback);
    // Out of range gives the fallback, not the nearest limit: a width of 20000 becomes 800.
    return v > 0 && v <= maxPixels ? static_cast<int>(v) : fallback;
}

std::optional<std::string> localeFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // The first variable with a value decides, even when it yields no locale: LC_ALL=C hides
        // LANG=en_GB.
        if (v && *v) return DeviceInfo::localeFromPosix(v);
    }
    return std::nullopt;
}

// FNV-1a: short, stable across runs and builds.
std::string hashHex(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    // Unsigned bytes avoid sign extension above 127, which would change the hash.
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

std::string derivedDeviceId(const std::string& profile) {
    std::string machine;
    std::ifstream in("/etc/machine-id");
    std::getline(in, machine);
    return hashHex(machine + "/" + profile);
}

}  // namespace

std::optional<std::string> DeviceInfo::localeFromPosix(std::string_view value) {
    // Cut before comparing, so "C.UTF-8" also counts as no locale.
    value = value.substr(0, value.find_first_of(".@"));
    if (value.empty() || value == "C" || value == "POSIX") return std::nullopt;
    return std::string(value);
}

DeviceInfo DeviceInfo::fromSettings(const Settings& s) {
    DeviceInfo d;
    d.pixelWidth = pixelSetting(s, "pixelWidth", 800);
    d.pixelHeight = pixelSetting(s, "pixelHeight", 1200);
    d.model = s.getOr("model", "Desktop");
    d.platformName = s.getOr("platformName", "Linux");
    d.deviceId = s.getOr("deviceId", "");
    if (d.deviceId.empty()) d.deviceId = derivedDeviceId(s.getOr("profile", "default"));
    d.locale = s.get("locale");
    // An empty setting counts as absent, so the environment is still consulted.
    if (d.locale && d.locale->empty()) d.locale.reset();
    if (!d.locale) d.locale = localeFromEnvironment();
    d.systemFont = s.getOr("systemFont", "DejaVu Sans");
    d.systemFontBold = s.getOr("systemFontBold", "DejaVu Sans Bold");
    d.display = DisplayConfig::forPixelSize(d.pixelWidth, d.pixelHeight);
    return d;
}

}  // namespace platform

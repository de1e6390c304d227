#pragma once
// What the game may know about the device, taken from the settings.
#include <optional>
#include <string>
#include <string_view>

#include "platform/DisplayConfig.h"
#include "platform/Settings.h"

namespace platform {

struct DeviceInfo {
    int pixelWidth = 800, pixelHeight = 1200;
    std::string model, platformName, deviceId;
    std::optional<std::string> locale;  // e.g. "en_GB"; may be absent
    std::string systemFont, systemFontBold;
    DisplayConfig display;

    // Settings pixelWidth, pixelHeight, model, platformName, deviceId, systemFont,
    // systemFontBold and locale. Without a locale setting: LC_ALL, LC_MESSAGES, then LANG
    // ("en_GB.UTF-8" gives "en_GB"). Without a deviceId setting: a stable id made from the
    // machine id and the profile, so two profiles are two devices.
    [[nodiscard]] static DeviceInfo fromSettings(const Settings& settings);

    // "en_GB.UTF-8@euro" -> "en_GB"; none for an empty, "C" or "POSIX" locale.
    [[nodiscard]] static std::optional<std::string> localeFromPosix(std::string_view value);
};

}  // namespace platform

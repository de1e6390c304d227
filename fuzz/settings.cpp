// The settings file (resources/settings.json, the file named by WD_CONFIG or --config):
// a flat JSON object over the built-in settings. Every member that is not null must be
// readable back under its key, texts as they are, and the typed readers must hold for any
// value. Then everything that start-up builds from settings is built from it: the device
// and its display, the settings table, the backend client's and the connectivity test's
// configuration.
#include "FuzzCheck.h"
#include "JsonText.h"
#include "core/Defaults.h"
#include "match/Parse.h"
#include "platform/Connectivity.h"
#include "platform/DeviceInfo.h"
#include "platform/DisplayConfig.h"
#include "platform/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    platform::Settings settings;
    const bool taken = settings.mergeJson(text);
    const nlohmann::json object = fuzz::parseBody(text);
    FUZZ_REQUIRE(taken == object.is_object());
    if (!taken) return 0;
    for (const auto& [key, value] : object.items()) {
        const auto got = settings.get(key);
        FUZZ_REQUIRE(got.has_value() == !value.is_null());
        if (value.is_string()) FUZZ_REQUIRE(*got == value.get<std::string>());
        (void)settings.getInt(key, 0);
        (void)settings.getDouble(key, 0);
        (void)settings.getBool(key, false);
        (void)platform::Settings::upperSnake(key);
    }

    const auto device = platform::DeviceInfo::fromSettings(settings);
    FUZZ_REQUIRE(device.pixelWidth > 0 && device.pixelHeight > 0);
    const auto& display = device.display;
    FUZZ_REQUIRE(display.contentWidth >= 800 && display.contentHeight >= 1200 && display.scale > 0);
    const wd::Defaults defaults(device, settings, "en_GB");
    FUZZ_REQUIRE(defaults.scaleMultiplier == 1 || defaults.scaleMultiplier == 1.5);
    const auto parse = wd::ParseConfig::fromSettings(settings);
    FUZZ_REQUIRE(parse.timeout.count() >= 1);
    const auto connectivity = platform::ConnectivitySettings::fromSettings(settings);
    FUZZ_REQUIRE(connectivity.connectTimeout.count() >= 1 && connectivity.reportInterval.count() >= 100);
    return 0;
}

// The settings file (resources/settings.json, the file named by WD_CONFIG or --config):
// a flat JSON object over the built-in settings. Every member that is not null must be
// readable back under its key, texts as they are, and the typed readers must hold for any
// value.
#include "FuzzCheck.h"
#include "JsonText.h"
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
    return 0;
}

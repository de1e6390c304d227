// The image size table ("imageSizes.json"): every image of a button, slider or layout is
// drawn at the size it names. Every entry with a numeric width and height is found under
// its exact path with those values; anything else gives no size.
#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "ui/ComposerGUIHelperMethods.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const wd::ComposerGUIHelperMethods composer(text, 800, 1200, 900, 1200);
    const nlohmann::json table = nlohmann::json::parse(text, nullptr, false);
    FUZZ_REQUIRE(composer.hasImageSizes() == table.is_object());
    if (!table.is_object()) return 0;
    for (const auto& [path, entry] : table.items()) {
        const auto found = composer.imageWidthAndHeight(path);
        const bool sized = entry.is_object() && entry.contains("width") && entry.contains("height") &&
                           entry["width"].is_number() && entry["height"].is_number();
        FUZZ_REQUIRE(found.has_value() == sized);
        if (sized) {
            FUZZ_REQUIRE(found->width == entry["width"].get<double>());
            FUZZ_REQUIRE(found->height == entry["height"].get<double>());
        }
        // The name as a builder cleans it, then looks it up.
        const std::string cleaned = wd::ComposerGUIHelperMethods::stippedImageFileNameForImageFile(path);
        FUZZ_REQUIRE(cleaned.size() <= path.size());
        (void)composer.imageWidthAndHeight(cleaned + ".png");
    }
    return 0;
}

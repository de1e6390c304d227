/*
 * Reads a JSON table of image sizes once, at construction, and answers lookups by path from it; it
 * also strips markers from image file names and shifts default coordinates to the device's content
 * area. Both constructors end in the same reading step, one with a resource file's text and the
 * other with text passed in. Unusable text is reported and leaves the table unset, after which
 * lookups find nothing instead of failing.
 */
#include "ui/ComposerGUIHelperMethods.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "core/Defaults.h"
#include "platform/Files.h"

namespace wd {
namespace {

// Removes every occurrence in one left-to-right pass (pieces that meet afterwards stay).
void eraseAll(std::string& text, std::string_view what) {
    // Copies the stretches between matches, so "a@l@lowow" without "@low" becomes "a@low", which
    // is not searched again. The text to remove must not be empty: it would be found at the same
    // place forever.
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
        out.append(text, from, at - from);
        from = at + what.size();
    }
    out.append(text, from);
    text = std::move(out);
}

}  // namespace

ComposerGUIHelperMethods::ComposerGUIHelperMethods(const platform::Files& files, const Defaults& defaults,
                                                   double contentWidth, double contentHeight)
    : defaultWidth_(defaults.defaultDisplayWidth),
      defaultHeight_(defaults.defaultDisplayHeight),
      contentWidth_(contentWidth),
      contentHeight_(contentHeight) {
    const auto text = files.readResource(imageSizesFile);
    // The view points into the local text, which lives until the constructor ends. A file that
    // could not be read is passed on as none, so that the report is made in one place.
    read(text ? std::optional<std::string_view>(*text) : std::nullopt,
         files.resourcePath(imageSizesFile).string());
}

ComposerGUIHelperMethods::ComposerGUIHelperMethods(std::optional<std::string_view> imageSizesJson,
                                                   double defaultDisplayWidth, double defaultDisplayHeight,
                                                   double contentWidth, double contentHeight)
    : defaultWidth_(defaultDisplayWidth),
      defaultHeight_(defaultDisplayHeight),
      contentWidth_(contentWidth),
      contentHeight_(contentHeight) {
    read(imageSizesJson, imageSizesFile);
}

void ComposerGUIHelperMethods::read(std::optional<std::string_view> json, std::string_view source) {
    if (!json) {
        std::cerr << "image sizes: cannot read " << source << "; images sized by it get no size\n";
        return;
    }
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an object
    // and so takes the same exit as a valid array or number.
    const auto table = nlohmann::json::parse(*json, nullptr, false);
    if (!table.is_object()) {
        std::cerr << "image sizes: " << source << " is not a JSON object; images sized by it get no size\n";
        return;
    }
    // The table is created only now, so it stays unset after either early return, while an empty
    // JSON object gives a table without entries.
    auto& sizes = jsonImageSizes_.emplace();
    int skipped = 0;
    for (const auto& [path, entry] : table.items()) {
        const auto w = entry.is_object() ? entry.find("width") : entry.end();
        const auto h = entry.is_object() ? entry.find("height") : entry.end();
        // The object test comes first and short-circuits, so the iterators are dereferenced only
        // when both keys were found. One bad entry is counted and skipped without losing the rest.
        if (!entry.is_object() || w == entry.end() || h == entry.end() || !w->is_number() || !h->is_number()) {
            ++skipped;
            continue;
        }
        sizes.emplace(path, ImageSize{w->get<double>(), h->get<double>()});
    }
    if (skipped > 0) std::cerr << "image sizes: " << source << ": " << skipped << " entries without width and height\n";
}

std::optional<ImageSize> ComposerGUIHelperMethods::imageWidthAndHeight(std::string_view path) const {
    if (!jsonImageSizes_) return std::nullopt;
    const auto it = jsonImageSizes_->find(path);
    if (it == jsonImageSizes_->end()) return std::nullopt;
    return it->second;
}

ImageSize ComposerGUIHelperMethods::imageSizeOrReport(std::string_view path) const {
    if (auto size = imageWidthAndHeight(path)) return *size;
    // The insertion succeeds only the first time a path is missing, so repeated requests for it
    // print one line.
    if (reportedMissing_.emplace(path).second)
        std::cerr << "image sizes: no entry for " << path << "; the image gets no size\n";
    return {};
}

std::string ComposerGUIHelperMethods::stippedImageFileNameForImageFile(std::string_view name) {
    std::string cleaned(name);
    eraseAll(cleaned, ".png");
    eraseAll(cleaned, "@low");
    eraseAll(cleaned, "@2x");
    return cleaned;
}

// Shifts without scaling, so that the default area sits centred in the content: with a default
// width of 640 and a content width of 800, 0 becomes 80 and the middle, 320, becomes 400. Narrower
// content gives a negative shift.
double ComposerGUIHelperMethods::translateDefaultXCoordinateToDeviceXCoordinate(double x) const {
    return x + (contentWidth_ - defaultWidth_) / 2;
}

// The same centring shift, taken from the heights.
double ComposerGUIHelperMethods::translateDefaultYCoordinateToDeviceYCoordinate(double y) const {
    return y + (contentHeight_ - defaultHeight_) / 2;
}

}  // namespace wd

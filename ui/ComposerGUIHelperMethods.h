#pragma once
// The image size table ("imageSizes.json": image path -> width and height in design
// units), image names without their resolution markers, and the shift of design
// coordinates of the 800 x 1200 area into the content area (centred, never scaled).
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace platform {
class Files;
}

namespace wd {

class Defaults;

struct ImageSize {
    double width = 0, height = 0;
    friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

class ComposerGUIHelperMethods {
public:
    static constexpr std::string_view imageSizesFile = "imageSizes.json";

    // Reads the table from the resource directory once; a missing or unreadable file
    // leaves it absent (reported on stderr), and entries without numeric sizes are skipped.
    ComposerGUIHelperMethods(const platform::Files& files, const Defaults& defaults, double contentWidth,
                             double contentHeight);
    // The same from text already read (none: no table).
    ComposerGUIHelperMethods(std::optional<std::string_view> imageSizesJson, double defaultDisplayWidth,
                             double defaultDisplayHeight, double contentWidth, double contentHeight);

    // The entry for exactly that path; none without an entry or without a table.
    [[nodiscard]] std::optional<ImageSize> imageWidthAndHeight(std::string_view path) const;
    [[nodiscard]] bool hasImageSizes() const { return jsonImageSizes_.has_value(); }
    // The entry, or 0 x 0 with a message on stderr (once per path) when there is none.
    [[nodiscard]] ImageSize imageSizeOrReport(std::string_view path) const;

    // The name with every ".png", then every "@low", then every "@2x" removed.
    [[nodiscard]] static std::string stippedImageFileNameForImageFile(std::string_view name);

    // x + (content width - 800) / 2, and y + (content height - 1200) / 2.
    [[nodiscard]] double translateDefaultXCoordinateToDeviceXCoordinate(double x) const;
    [[nodiscard]] double translateDefaultYCoordinateToDeviceYCoordinate(double y) const;

    [[nodiscard]] double contentWidth() const { return contentWidth_; }
    [[nodiscard]] double contentHeight() const { return contentHeight_; }

private:
    void read(std::optional<std::string_view> json, std::string_view source);

    std::optional<std::map<std::string, ImageSize, std::less<>>> jsonImageSizes_;
    double defaultWidth_, defaultHeight_;
    double contentWidth_, contentHeight_;
    mutable std::set<std::string, std::less<>> reportedMissing_;
};

}  // namespace wd

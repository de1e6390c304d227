#pragma once
// Scene layout files ("<scene>.ccscene": JSON whose `objects` is a list or an object of
// object records) and the one current layout, handed out one object at a time.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Files;
}

namespace wd {

// A colour of a layout file: fractions 0 to 1, no alpha.
struct LayoutColor {
    double r = 0, g = 0, b = 0;
    friend bool operator==(const LayoutColor&, const LayoutColor&) = default;
};

// The fields of an object record that the app reads; a field that is absent (or of the
// wrong kind) stays absent. The text fields are read for type "text" only.
struct PlaceholderObject {
    std::optional<std::string> id;
    std::optional<std::string> type;  // "rect", "circle", "text"; anything else is an image
    std::optional<std::string> imageFile;
    std::optional<double> x, y;
    std::optional<double> xScale, yScale;
    std::optional<double> rotation;
    std::optional<double> alpha;
    std::optional<bool> isVisible;
    std::optional<LayoutColor> fillColor, strokeColor;
    std::optional<double> strokeWidth;
    std::optional<double> rectWidth, rectHeight;
    std::optional<double> circleRadius;
    std::optional<std::string> text;
    std::optional<double> size;
    std::optional<std::string> font;
    std::optional<LayoutColor> textColor;
};

class GUIComposerReader {
public:
    explicit GUIComposerReader(const platform::Files& files) : files_(files) {}

    // Reads a layout file from the resource directory and makes it the current layout.
    // Missing or empty: the previous layout stays current. Not a JSON object: reported,
    // and the current layout has no objects. Returns whether the file was taken.
    bool loadGameScene(std::string_view fileName);
    // The same from text already read; `source` names it in messages.
    bool loadGameSceneFromText(std::string_view json, std::string_view source);

    // The first object of the current layout, in file order, whose `id` is `tag`.
    [[nodiscard]] std::optional<PlaceholderObject> getObjectByTag(std::string_view tag) const;

    [[nodiscard]] bool hasLayout() const { return layout_.has_value(); }
    [[nodiscard]] std::size_t objectCount() const { return layout_ ? layout_->size() : 0; }

    // One object record as the reader copies it.
    [[nodiscard]] static PlaceholderObject placeholderFromRecord(std::string_view recordJson);

private:
    const platform::Files& files_;
    std::optional<std::vector<PlaceholderObject>> layout_;
};

}  // namespace wd

/*
 * Turns layout JSON into a vector of placeholder records and finds them by id. loadGameScene reads
 * the resource and passes its text to loadGameSceneFromText, which replaces layout_ and fills it
 * record by record. The typed getters at the top answer nothing for a missing or wrong-kind field,
 * so one bad field does not cost the rest of its record.
 */
#include "ui/GUIComposerReader.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include <nlohmann/json.hpp>

#include "platform/Files.h"

namespace wd {
namespace {

using Json = nlohmann::ordered_json;

// Whole and fractional numbers both count: 12 gives 12.0, while the string "12" gives nothing.
std::optional<double> number(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

std::optional<std::string> text(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<bool> flag(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

// All three parts or nothing: a colour with r and g but no b is treated as absent.
std::optional<LayoutColor> color(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_object()) return std::nullopt;
    const auto r = number(*it, "r"), g = number(*it, "g"), b = number(*it, "b");
    if (!r || !g || !b) return std::nullopt;
    return LayoutColor{*r, *g, *b};
}

PlaceholderObject placeholder(const Json& record) {
    PlaceholderObject p;
    p.id = text(record, "id");
    p.type = text(record, "type");
    p.imageFile = text(record, "imageFile");
    p.x = number(record, "x");
    p.y = number(record, "y");
    p.xScale = number(record, "xScale");
    p.yScale = number(record, "yScale");
    p.rotation = number(record, "rotation");
    p.alpha = number(record, "alpha");
    p.isVisible = flag(record, "isVisible");
    p.fillColor = color(record, "fillColor");
    p.strokeColor = color(record, "strokeColor");
    p.strokeWidth = number(record, "strokeWidth");
    p.rectWidth = number(record, "rectWidth");
    p.rectHeight = number(record, "rectHeight");
    p.circleRadius = number(record, "circleRadius");
    if (p.type == "text") {
        p.text = text(record, "text");
        p.size = number(record, "size");
        p.font = text(record, "font");
        p.textColor = color(record, "textColor");
    }
    return p;
}

// True for empty text as well. The unsigned char matters, since std::isspace is undefined for
// negative values.
bool blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

bool GUIComposerReader::loadGameScene(std::string_view fileName) {
    const auto content = files_.readResource(fileName);
    if (!content) {
        std::cerr << "layout: cannot read " << fileName << " in the resource directory"
                  << (layout_ ? "; the previous layout stays" : "; the screen has no layout") << "\n";
        return false;
    }
    return loadGameSceneFromText(*content, fileName);
}

bool GUIComposerReader::loadGameSceneFromText(std::string_view json, std::string_view source) {
    if (blank(json)) {
        std::cerr << "layout: " << source << " is empty"
                  << (layout_ ? "; the previous layout stays" : "; the screen has no layout") << "\n";
        return false;
    }
    // The previous layout is gone from here on, so text that fails below still leaves a current
    // layout, with zero objects. The blank check has to stay above this line.
    auto& layout = layout_.emplace();
    // With exceptions off, broken JSON yields a discarded value, which is not an object and so
    // ends in the next branch.
    const auto decoded = Json::parse(json, nullptr, false);
    if (!decoded.is_object()) {
        std::cerr << "layout: " << source << " is not a JSON object; the screen has no layout objects\n";
        return true;
    }
    const auto objects = decoded.find("objects");
    if (objects == decoded.end() || !(objects->is_array() || objects->is_object())) {
        std::cerr << "layout: " << source << " has no list of objects; the screen has no layout objects\n";
        return true;
    }
    // Iterating a JSON object visits its values, so both forms of the list load alike, the keys
    // being ignored. ordered_json keeps the file's order, on which the first match in
    // getObjectByTag depends.
    for (const auto& record : *objects)
        if (record.is_object()) layout.push_back(placeholder(record));
    return true;
}

std::optional<PlaceholderObject> GUIComposerReader::getObjectByTag(std::string_view tag) const {
    if (!layout_) return std::nullopt;
    // Records without an id never match, not even an empty tag.
    for (const auto& p : *layout_)
        if (p.id && *p.id == tag) return p;
    return std::nullopt;
}

// Leaves the current layout alone; text that is not a JSON object gives a record with every field
// absent.
PlaceholderObject GUIComposerReader::placeholderFromRecord(std::string_view recordJson) {
    const auto record = Json::parse(recordJson, nullptr, false);
    return record.is_object() ? placeholder(record) : PlaceholderObject{};
}

}  // namespace wd

/*
 * Turns a display object and, by recursion, its children into nested JSON; the type-specific keys
 * appear only on objects of that type.
 */
#include "platform/TreeDump.h"

#include <glib.h>

#include "platform/Display.h"

namespace platform {

nlohmann::json dumpTree(const DisplayObject& o) {
    const Bounds b = o.contentBounds();
    nlohmann::json j{{"name", o.name()},
                     {"kind", kindName(o.kind())},
                     {"bounds", {{"xMin", b.xMin}, {"yMin", b.yMin}, {"xMax", b.xMax}, {"yMax", b.yMax}}},
                     {"isVisible", o.isVisible()},
                     {"alpha", o.alpha()}};
    if (const auto* t = dynamic_cast<const TextObject*>(&o)) {
        // JSON strings must be UTF-8, and the library's dump() throws on bad bytes by default, so
        // GLib replaces them first. The returned buffer is ours to free after the copy.
        gchar* valid = g_utf8_make_valid(t->text().c_str(), static_cast<gssize>(t->text().size()));
        j["text"] = std::string(valid);
        g_free(valid);
    }
    if (const auto* im = dynamic_cast<const ImageObject*>(&o)) j["image"] = im->path();
    if (const auto* g = dynamic_cast<const GroupObject*>(&o)) {
        auto children = nlohmann::json::array();
        for (const auto& c : g->children()) children.push_back(dumpTree(*c));
        j["children"] = std::move(children);
    }
    return j;
}

}  // namespace platform

#include "match/TileInfoEntry.h"

#include "match/JsonFields.h"

namespace wd {

using namespace json_fields;

// A game holds a few hundred of these, read and written at every save, so both directions
// work on the object's members directly: one pass over them to read, and the members put
// in key order to write. What they give is what a RecordReader gives: a member of a known
// key but of a kind that cannot be read is kept in `extra` like an unknown one.
TileInfoEntry TileInfoEntry::fromJson(const nlohmann::json& j) {
    TileInfoEntry e;
    if (!j.is_object()) return e;
    for (const auto& member : j.get_ref<const nlohmann::json::object_t&>()) {
        const std::string& key = member.first;
        const nlohmann::json& value = member.second;
        bool taken = false;
        const auto intInto = [&](std::optional<int>& field) {
            field = readInt(value);
            taken = field.has_value();
        };
        const auto boolInto = [&](bool& field) {
            const auto flag = readBool(value);
            field = flag.value_or(false);
            taken = flag.has_value();
        };
        if (key == "rki") intInto(e.rki);
        else if (key == "apl") boolInto(e.apl);
        else if (key == "isz") boolInto(e.isz);
        else if (key == "wdk") boolInto(e.wdk);
        else if (key == "row") intInto(e.row);
        else if (key == "col") intInto(e.col);
        else if (key == "loc" && value.is_string()) {
            e.loc = value.get_ref<const std::string&>();
            taken = true;
        }
        if (!taken) e.extra[key] = value;
    }
    return e;
}

nlohmann::json TileInfoEntry::toJson() const {
    if (extra.is_object() && !extra.empty()) {
        nlohmann::json out = extra;
        putIfSet(out, "rki", rki);
        out["apl"] = apl;
        out["isz"] = isz;
        out["wdk"] = wdk;
        out["loc"] = loc;
        putIfSet(out, "row", row);
        putIfSet(out, "col", col);
        return out;
    }
    nlohmann::json out = nlohmann::json::object();
    auto& members = out.get_ref<nlohmann::json::object_t&>();
    const auto put = [&members](const char* key, nlohmann::json value) {
        members.emplace_hint(members.end(), key, std::move(value));
    };
    put("apl", apl);  // in key order, each at the end
    if (col) put("col", *col);
    put("isz", isz);
    put("loc", loc);
    if (rki) put("rki", *rki);
    if (row) put("row", *row);
    put("wdk", wdk);
    return out;
}

}  // namespace wd

#include "match/TileInfoEntry.h"

#include "match/JsonFields.h"

namespace wd {

using json_fields::RecordReader;

TileInfoEntry TileInfoEntry::fromJson(const nlohmann::json& j) {
    TileInfoEntry e;
    RecordReader r(j);
    e.rki = r.intField("rki");
    e.apl = r.boolField("apl").value_or(false);
    e.isz = r.boolField("isz").value_or(false);
    e.wdk = r.boolField("wdk").value_or(false);
    e.loc = r.stringField("loc").value_or("");
    e.row = r.intField("row");
    e.col = r.intField("col");
    e.extra = r.rest();
    return e;
}

nlohmann::json TileInfoEntry::toJson() const {
    nlohmann::json out = extra.is_object() ? extra : nlohmann::json::object();
    json_fields::putIfSet(out, "rki", rki);
    out["apl"] = apl;
    out["isz"] = isz;
    out["wdk"] = wdk;
    out["loc"] = loc;
    json_fields::putIfSet(out, "row", row);
    json_fields::putIfSet(out, "col", col);
    return out;
}

}  // namespace wd

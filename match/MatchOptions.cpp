/*
 * Converts the choices for a new match to and from JSON, carrying unknown fields along in extra.
 */
#include "match/MatchOptions.h"

#include "match/JsonFields.h"

namespace wd {

using json_fields::RecordReader;

MatchOptions MatchOptions::fromJson(const nlohmann::json& j) {
    MatchOptions o;
    RecordReader r(j);
    o.firstTurnPlayerColor = r.stringField("firstTurnPlayerColor").value_or("");
    o.matchType = r.stringField("matchType").value_or(passAndPlay);
    // Falls back to the value the member already has, so a record without "boardSize" gives 11,
    // and the defaults stay in one place, MatchDefaults.
    o.boardSize = r.intField("boardSize").value_or(o.boardSize);
    o.maxGuesses = r.intField("maxGuesses").value_or(o.maxGuesses);
    o.maxDays = r.intField("maxDays").value_or(o.maxDays);
    o.matchCreatorUsername = r.stringField("matchCreatorUsername");
    o.extra = r.rest();
    return o;
}

nlohmann::json MatchOptions::toJson() const {
    nlohmann::json out = extra.is_object() ? extra : nlohmann::json::object();
    out["firstTurnPlayerColor"] = firstTurnPlayerColor;
    out["matchType"] = matchType;
    out["boardSize"] = boardSize;
    out["maxGuesses"] = maxGuesses;
    out["maxDays"] = maxDays;
    // Left out when nobody is logged in, instead of being written as an empty name.
    json_fields::putIfSet(out, "matchCreatorUsername", matchCreatorUsername);
    return out;
}

}  // namespace wd

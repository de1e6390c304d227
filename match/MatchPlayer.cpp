/*
 * Converts one seat of a match to and from JSON, with unknown fields kept in extra and written
 * back first, so that known fields win.
 */
#include "match/MatchPlayer.h"

#include "match/JsonFields.h"

namespace wd {

using json_fields::RecordReader;

MatchPlayer MatchPlayer::fromJson(const nlohmann::json& j) {
    MatchPlayer p;
    RecordReader r(j);
    p.username = r.stringField("username");
    p.objectId = r.stringField("objectId");
    p.color = r.stringField("color");
    p.challengeAccepted = r.boolField("challengeAccepted").value_or(false);
    // No fallback here, so a record without the field replaces the member's initial 1 with no
    // value, and toJson then leaves the field out again.
    p.gameNumberInProgress = r.intField("gameNumberInProgress");
    p.deviceType = r.stringField("deviceType");
    p.devicePushId = r.stringField("devicePushId");
    p.wantsChatMessages = r.boolField("wantsChatMessages");
    p.extra = r.rest();
    return p;
}

nlohmann::json MatchPlayer::toJson() const {
    using json_fields::putIfSet;
    nlohmann::json out = extra.is_object() ? extra : nlohmann::json::object();
    putIfSet(out, "username", username);
    putIfSet(out, "objectId", objectId);
    putIfSet(out, "color", color);
    // Written in every case, unlike the optional fields around it, because a plain bool has no
    // absent state.
    out["challengeAccepted"] = challengeAccepted;
    putIfSet(out, "gameNumberInProgress", gameNumberInProgress);
    putIfSet(out, "deviceType", deviceType);
    putIfSet(out, "devicePushId", devicePushId);
    putIfSet(out, "wantsChatMessages", wantsChatMessages);
    return out;
}

}  // namespace wd

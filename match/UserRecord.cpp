/*
 * Maps the user object between JSON and typed optional fields in both directions. Reading moves
 * each known key into its field and leaves the remainder in extra; writing starts from extra and
 * lays the fields that are set over it, so unknown keys survive a round trip. The four password,
 * session and repeat fields are read but not written, so a record read back from its own JSON
 * lacks them.
 */
#include "match/UserRecord.h"

#include "match/JsonFields.h"

namespace wd {

using json_fields::RecordReader;

UserRecord UserRecord::fromJson(const nlohmann::json& j) {
    UserRecord u;
    if (!j.is_object()) return u;
    RecordReader r(j);
    u.objectId = r.stringField("objectId");
    u.username = r.stringField("username");
    u.email = r.stringField("email");
    u.password = r.stringField("password");
    u.sessionToken = r.stringField("sessionToken");
    u.deviceType = r.stringField("deviceType");
    u.devicePushId = r.stringField("devicePushId");
    u.version = r.stringField("version");
    u.wantsChatMessages = r.boolField("wantsChatMessages");
    u.wantsRandomOpponents = r.boolField("wantsRandomOpponents");
    u.wantsHomeMessage = r.boolField("wantsHomeMessage");
    u.wantsEmails = r.boolField("wantsEmails");
    u.recentlyPlayed = r.stringListField("recentlyPlayed");
    u.usernameArray = r.stringListField("usernameArray");
    u.emailArray = r.stringListField("emailArray");
    u.isKickstarter = r.boolField("isKickstarter");
    u.wins = r.integerField("wins");
    u.losses = r.integerField("losses");
    u.draws = r.integerField("draws");
    u.resigns = r.integerField("resigns");
    u.autoResigns = r.integerField("autoResigns");
    u.totalGames = r.integerField("totalGames");
    u.repeatEmail = r.stringField("repeatEmail");
    u.repeatPassword = r.stringField("repeatPassword");
    u.createdAt = r.stringField("createdAt");
    u.updatedAt = r.stringField("updatedAt");
    // Must follow all the reads above, since it collects what they did not take. A known key whose
    // value could not be read lands here too and is written out again unchanged.
    u.extra = r.rest();
    return u;
}

nlohmann::json UserRecord::toJson() const {
    using json_fields::putIfSet;
    // extra is null when there was nothing unknown, so an empty object takes its place. A field
    // that is set overwrites a member of the same name.
    nlohmann::json out = extra.is_object() ? extra : nlohmann::json::object();
    putIfSet(out, "objectId", objectId);
    putIfSet(out, "username", username);
    putIfSet(out, "email", email);
    putIfSet(out, "deviceType", deviceType);
    putIfSet(out, "devicePushId", devicePushId);
    putIfSet(out, "version", version);
    putIfSet(out, "wantsChatMessages", wantsChatMessages);
    putIfSet(out, "wantsRandomOpponents", wantsRandomOpponents);
    putIfSet(out, "wantsHomeMessage", wantsHomeMessage);
    putIfSet(out, "wantsEmails", wantsEmails);
    // An absent list leaves its key out, while a list that is present but empty is still written,
    // so the two stay distinct when read back.
    if (recentlyPlayed) out["recentlyPlayed"] = json_fields::stringList(*recentlyPlayed);
    if (usernameArray) out["usernameArray"] = json_fields::stringList(*usernameArray);
    if (emailArray) out["emailArray"] = json_fields::stringList(*emailArray);
    putIfSet(out, "isKickstarter", isKickstarter);
    putIfSet(out, "wins", wins);
    putIfSet(out, "losses", losses);
    putIfSet(out, "draws", draws);
    putIfSet(out, "resigns", resigns);
    putIfSet(out, "autoResigns", autoResigns);
    putIfSet(out, "totalGames", totalGames);
    putIfSet(out, "createdAt", createdAt);
    putIfSet(out, "updatedAt", updatedAt);
    // Never carried, also when an older record kept them among the unknown fields.
    for (const char* secret : {"password", "sessionToken", "repeatPassword", "repeatEmail"}) out.erase(secret);
    return out;
}

}  // namespace wd

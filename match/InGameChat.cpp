/*
 * Converts chat records between JSON and structs so that a read followed by a write keeps unknown
 * fields. Reading takes the known fields through a RecordReader and puts the remainder in extra;
 * writing starts from extra and lays the known fields over it, so they win on a clash.
 */
#include "match/InGameChat.h"

#include "core/Constants.h"
#include "match/JsonFields.h"

namespace wd {

using json_fields::RecordReader;
using Json = nlohmann::json;

// Missing or unreadable fields get defaults, so even an entry that is no object yields a message,
// with time 0 and empty texts.
InGameChatMessage InGameChatMessage::fromJson(const Json& j) {
    InGameChatMessage m;
    RecordReader r(j);
    m.unixTime = r.integerField("unixTime").value_or(0);
    m.sender = r.stringField("sender").value_or("");
    m.messageText = r.stringField("messageText").value_or("");
    m.extra = r.rest();
    return m;
}

Json InGameChatMessage::toJson() const {
    // extra is null when nothing was left over, so writing starts from an empty object.
    Json out = extra.is_object() ? extra : Json::object();
    out["unixTime"] = unixTime;
    out["sender"] = sender;
    out["messageText"] = messageText;
    return out;
}

std::string InGameChat::readFlagField(std::string_view color) {
    for (const std::string& c : allColors)
        if (c == color) return "readBy" + c;
    return {};
}

bool InGameChat::isReadBy(const std::string& color) const {
    const auto it = readBy.find(color);
    return it != readBy.end() && it->second;
}

std::optional<InGameChat> InGameChat::fromJson(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    InGameChat chat;
    RecordReader r(j);
    chat.objectId = r.stringField("objectId");
    if (const auto& list = json_fields::member(j, "messages"); list.is_array()) {
        // Called only to mark the key as taken, or the whole list would be kept a second time in
        // extra. The value inside the optional does not matter, only that it is set.
        r.take("messages", [](const Json& v) { return std::optional<bool>(v.is_array()); });
        for (const Json& m : list) chat.messages.push_back(InGameChatMessage::fromJson(m));
    }
    chat.players = r.stringListField("players").value_or(std::vector<std::string>{});
    // Only flags found in the record enter readBy, so toJson does not add a false flag for an
    // absent one.
    for (const std::string& color : allColors)
        if (const auto flag = r.boolField(readFlagField(color))) chat.readBy[color] = *flag;
    chat.createdAt = r.stringField("createdAt");
    chat.updatedAt = r.stringField("updatedAt");
    chat.extra = r.rest();
    return chat;
}

Json InGameChat::toJson() const {
    using json_fields::putIfSet;
    Json out = extra.is_object() ? extra : Json::object();
    putIfSet(out, "objectId", objectId);
    Json list = Json::array();
    for (const auto& m : messages) list.push_back(m.toJson());
    out["messages"] = std::move(list);
    out["players"] = json_fields::stringList(players);
    // A key in readBy that is no colour has no field name and is left out.
    for (const auto& [color, flag] : readBy)
        if (const std::string field = readFlagField(color); !field.empty()) out[field] = flag;
    putIfSet(out, "createdAt", createdAt);
    putIfSet(out, "updatedAt", updatedAt);
    return out;
}

}  // namespace wd

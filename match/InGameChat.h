#pragma once
// The chat record of one online match (backend class "InGameChat", its id in the match's
// inGameChatObjectId): the messages in the order sent, the players who may get chat
// pushes, and one read flag per colour. Fields this version does not know are kept.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace wd {

struct InGameChatMessage {
    std::int64_t unixTime = 0;  // the sender's clock
    std::string sender;         // username
    std::string messageText;    // at most Defaults.maxChatMessageeLength bytes
    nlohmann::json extra;  // fields this version does not know (null when none)

    [[nodiscard]] static InGameChatMessage fromJson(const nlohmann::json& j);
    [[nodiscard]] nlohmann::json toJson() const;

    friend bool operator==(const InGameChatMessage&, const InGameChatMessage&) = default;
};

struct InGameChat {
    std::optional<std::string> objectId;
    std::vector<InGameChatMessage> messages;
    std::vector<std::string> players;  // user ids
    std::map<std::string, bool> readBy;  // colour -> read flag, for the flags the record has
    std::optional<std::string> createdAt, updatedAt;
    nlohmann::json extra;  // fields this version does not know (null when none)

    // None for anything but an object.
    [[nodiscard]] static std::optional<InGameChat> fromJson(const nlohmann::json& j);
    [[nodiscard]] nlohmann::json toJson() const;

    // "readByBlue" for "Blue"; empty for a text that is no colour.
    [[nodiscard]] static std::string readFlagField(std::string_view color);
    // False for a colour whose flag the record lacks.
    [[nodiscard]] bool isReadBy(const std::string& color) const;

    friend bool operator==(const InGameChat&, const InGameChat&) = default;
};

}  // namespace wd

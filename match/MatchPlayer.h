#pragma once
// One seat of a match: the entry of `players` under its colour.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace wd {

struct MatchPlayer {
    std::optional<std::string> username;
    std::optional<std::string> objectId;  // backend user id; absent for pass-and-play seats
    std::optional<std::string> color;     // equals the key the seat is stored under
    bool challengeAccepted = false;
    std::optional<int> gameNumberInProgress = 1;  // the seat's own current game online, from 1
    std::optional<std::string> deviceType;
    std::optional<std::string> devicePushId;
    std::optional<bool> wantsChatMessages;
    nlohmann::json extra;  // fields this version does not know (null when none)

    [[nodiscard]] static MatchPlayer fromJson(const nlohmann::json& j);
    [[nodiscard]] nlohmann::json toJson() const;

    friend bool operator==(const MatchPlayer&, const MatchPlayer&) = default;
};

}  // namespace wd

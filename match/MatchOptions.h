#pragma once
// What the new-match screen hands, with the seats, to MatchState::newWithPlayersAndOptions.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Constants.h"
#include "match/MatchDefaults.h"

namespace wd {

struct MatchOptions {
    std::string firstTurnPlayerColor;  // the colour of seat 1, the creator's
    std::string matchType = passAndPlay;
    int boardSize = MatchDefaults{}.boardSize;
    int maxGuesses = MatchDefaults{}.maxGuesses;
    int maxDays = MatchDefaults{}.maxDays;
    std::optional<std::string> matchCreatorUsername;  // absent when nobody is logged in
    nlohmann::json extra;  // fields this version does not know (null when none)

    [[nodiscard]] static MatchOptions fromJson(const nlohmann::json& j);
    [[nodiscard]] nlohmann::json toJson() const;

    friend bool operator==(const MatchOptions&, const MatchOptions&) = default;
};

}  // namespace wd

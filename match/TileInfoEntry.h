#pragma once
// The saved place of one tile that is not in the bag (an entry of a game's tileInfo).
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace wd {

struct TileInfoEntry {
    std::optional<int> rki;   // rack slot 1 to 7 (the tile's rackIndex)
    bool apl = false;         // alreadyPlayed: committed in an earlier move
    bool isz = false;         // inScoringZone: committed on a square with a multiplier above 0
    bool wdk = false;         // wendraked: moved by the last move; slides there on load
    std::string loc;          // "rack" or "board"
    std::optional<int> row, col;
    nlohmann::json extra;  // fields this version does not know (null when none)

    // A record read from anything: a non-object gives the defaults.
    [[nodiscard]] static TileInfoEntry fromJson(const nlohmann::json& j);
    [[nodiscard]] nlohmann::json toJson() const;

    friend bool operator==(const TileInfoEntry&, const TileInfoEntry&) = default;
};

}  // namespace wd

#pragma once
// What a move save reads of each of the game screen's tiles, and the one flag it clears.
// The screen hands its tiles by key (1-200); the save reads them when it is made, 600 ms
// after the call, so it sees the tiles as they are then.
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace wd {

struct TileSaveFields {
    std::string location = "bag";  // "bag", "rack" or "board"
    std::optional<int> rackIndex;  // rack slot 1 to 7
    bool alreadyPlayed = false;
    bool inScoringZone = false;
    bool wendraked = false;  // cleared by the save once written
    std::optional<int> row, col;
};

using TilesForSave = std::map<int, std::shared_ptr<TileSaveFields>>;

}  // namespace wd

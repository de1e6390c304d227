#pragma once
// The match manager: fetches, creates, saves, advances, resigns, declines, deletes and
// expires matches. One instance, owned by the application. Its operations are written
// in one file per concern (GameManagerTurns.cpp, ...).
#include <optional>
#include <string>

#include "match/MatchState.h"

namespace wd {

class GameManager {
public:
    GameManager() = default;
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // The colour that moves after the current game's currentPlayerColor: the first seated
    // colour of the cycle Red → Yellow → Blue → Green after it; never that colour itself,
    // none when no other colour is seated or the current colour is no colour.
    // `loggedInUsername` picks the current game online (none: nobody logged in).
    [[nodiscard]] std::optional<std::string> nextPlayerColorForMatchState(
        const MatchState& match, const std::optional<std::string>& loggedInUsername) const;
};

}  // namespace wd

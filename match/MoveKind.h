#pragma once
// The kind of the last event of a match: what a move, a leave, an expiry or a push was.
// It travels as a field (the match record's lastMoveKind, a push's custom.moveKind), so
// that nobody has to guess it from a sentence that holds usernames.
#include <optional>
#include <string_view>

namespace wd {

enum class MoveKind {
    played,      // tiles laid and scored
    swapped,     // tiles swapped with the bag
    passed,      // the turn passed
    forfeited,   // the turn given up (too many failed word checks)
    resigned,    // a player left the match by resigning
    declined,    // an invited player declined the challenge
    expired,     // the player to move ran out of time
    challenged,  // the invitation of a new match
    nextGame,    // a player moved on to the next game
    chat,        // a chat message
};

// The JSON text of a kind: "played", "swapped", ..., "nextGame", "chat".
[[nodiscard]] std::string_view moveKindText(MoveKind kind);
// The kind a JSON text names; none for any other text.
[[nodiscard]] std::optional<MoveKind> moveKindFromText(std::string_view text);

}  // namespace wd

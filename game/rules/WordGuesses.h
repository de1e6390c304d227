#pragma once
// The turn's failed word checks of a match, kept in its local metadata row
// (numberOfWordGuessesMade), so the count survives leaving the game screen.
#include <string>

namespace wd {

class DatabaseManager;

// 0 when the match has no row or the row holds no number.
[[nodiscard]] int wordGuessesMadeForMatch(DatabaseManager& database, const std::string& matchObjectId);
void setWordGuessesMadeForMatch(DatabaseManager& database, const std::string& matchObjectId, int made);

}  // namespace wd

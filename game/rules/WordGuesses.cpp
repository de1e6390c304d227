/*
 * Keeps a match's count of failed word checks as decimal text in one metadata column; the reader
 * turns anything it cannot use into 0.
 */
#include "game/rules/WordGuesses.h"

#include <charconv>

#include "core/DatabaseManager.h"

namespace wd {

int wordGuessesMadeForMatch(DatabaseManager& database, const std::string& matchObjectId) {
    const MatchMetaData row = database.metaDataForMatchWithObjectId(matchObjectId);
    const auto it = row.find(metaDataColumns::numberOfWordGuessesMade);
    if (it == row.end()) return 0;
    int made = 0;
    const auto [end, error] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), made);
    // from_chars stops where the number ends, so "3x" reads as 3; a negative number or one too
    // large for int gives 0.
    return error == std::errc() && made > 0 ? made : 0;
}

void setWordGuessesMadeForMatch(DatabaseManager& database, const std::string& matchObjectId, int made) {
    database.updateMetaDataForMatchWithObjectId(MatchMetaData{{metaDataColumns::numberOfWordGuessesMade,
                                                               std::to_string(made)}},
                                                matchObjectId);
}

}  // namespace wd

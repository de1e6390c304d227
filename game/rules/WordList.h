#pragma once
// Lists of words and of names inside the game's sentences: "A", "A and B", "A, B and C".
#include <string>
#include <vector>

#include "game/BoardWord.h"

namespace wd {

// The texts in order; the first alone, each further one after ", ", the last of two or
// more after " " + andText + " ". Nothing gives the empty text.
[[nodiscard]] std::string joinedList(const std::vector<std::string>& texts, const std::string& andText);

// The words' letters joined as above, in the order given.
[[nodiscard]] std::string wordListStringFromWords(const std::vector<BoardWord>& words, const std::string& andText);

}  // namespace wd

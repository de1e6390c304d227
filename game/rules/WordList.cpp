/*
 * Joins texts into one phrase, choosing each separator by position; the word version collects the
 * letters and leaves the joining to joinedList().
 */
#include "game/rules/WordList.h"

namespace wd {

std::string joinedList(const std::vector<std::string>& texts, const std::string& andText) {
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Of three texts, i = 1 takes ", " and i = 2, the last, takes andText.
        if (i > 0) joined += i + 1 == texts.size() ? " " + andText + " " : std::string(", ");
        joined += texts[i];
    }
    return joined;
}

std::string wordListStringFromWords(const std::vector<BoardWord>& words, const std::string& andText) {
    std::vector<std::string> letters;
    letters.reserve(words.size());
    for (const auto& w : words) letters.push_back(w.word);
    return joinedList(letters, andText);
}

}  // namespace wd

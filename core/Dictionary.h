#pragma once
// The word list: every valid word, as the tiles spell it, held in memory from start-up.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wd {

// A set of words: one text buffer holding them in sorted order, and where each starts.
class WordSet {
public:
    // Exact and case-sensitive: "cat" is not found in a list of capitals.
    [[nodiscard]] bool contains(std::string_view word) const;
    [[nodiscard]] std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    [[nodiscard]] bool empty() const { return size() == 0; }

private:
    friend class Dictionary;
    [[nodiscard]] std::string_view wordAt(std::size_t i) const {
        return {text_.data() + starts_[i], starts_[i + 1] - starts_[i] - 1};
    }

    std::string text_;                   // the words, sorted and unique, each followed by '\n'
    std::vector<std::uint32_t> starts_;  // where each word starts, then text_.size()
};

class Dictionary {
public:
    // Reads the whole list: one word per line; a line's trailing CR is dropped, empty lines
    // are skipped, nothing else is changed. A file that cannot be read gives an empty set
    // (every word then fails the check) and a line on stderr.
    explicit Dictionary(const std::filesystem::path& wordListFile);

    [[nodiscard]] const WordSet& words() const { return words_; }
    // Why the list is empty, or empty text when it was read.
    [[nodiscard]] const std::string& loadProblem() const { return loadProblem_; }

private:
    WordSet words_;
    std::string loadProblem_;
};

}  // namespace wd

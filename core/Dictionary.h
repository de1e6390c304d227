#pragma once
// The word list: every valid word, as the tiles spell it, held in memory from start-up.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wd {

// A set of words: one text holding them, each followed by '\n' (the file itself, mapped,
// when it is in that form already), and a hash index of where each starts. Each slot packs
// the start with a byte of the word's hash, so that a probe reads one slot and most never
// touch the text.
// The index is made on the first check, so that start-up only maps the file.
class WordSet {
public:
    WordSet();
    ~WordSet();
    WordSet(const WordSet&) = delete;
    WordSet& operator=(const WordSet&) = delete;

    // Exact and case-sensitive: "cat" is not found in a list of capitals.
    [[nodiscard]] bool contains(std::string_view word) const;
    // Distinct words.
    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] bool empty() const { return text_.empty(); }
    // Bytes the set holds: the text (mapped or on the heap) and the index once made.
    [[nodiscard]] std::size_t memoryBytes() const {
        return text_.size() + slots_.capacity() * sizeof(std::uint32_t);
    }

private:
    friend class Dictionary;
    struct Mapping;
    // Indexes the lines of text_; a repeated word is indexed once.
    void index() const;
    [[nodiscard]] bool matches(std::uint32_t start, std::string_view word) const;

    std::unique_ptr<Mapping> mapping_;  // the file mapped, when text_ is the file
    std::string owned_;                 // the words rewritten, when the file needed it
    std::string_view text_;             // the words, each followed by '\n'
    std::size_t lines_ = 0;
    // The index, made on the first check.
    mutable bool indexed_ = false;
    // (start + 1) << tagBits_ | the low tagBits_ of the tag; 0: an empty slot. The tag has
    // eight bits, fewer for a text too long to leave room for them.
    mutable std::vector<std::uint32_t> slots_;
    mutable unsigned tagBits_ = 8;
    mutable std::size_t mask_ = 0;
    mutable std::size_t size_ = 0;
};

class Dictionary {
public:
    // Reads the whole list: one word per line; a line's trailing CR is dropped, empty lines
    // are skipped, nothing else is changed; a repeated word counts once. A file that cannot
    // be read gives an empty set (every word then fails the check) and a line on stderr.
    explicit Dictionary(const std::filesystem::path& wordListFile);

    [[nodiscard]] const WordSet& words() const { return words_; }
    // Why the list is empty, or empty text when it was read.
    [[nodiscard]] const std::string& loadProblem() const { return loadProblem_; }

private:
    WordSet words_;
    std::string loadProblem_;
};

}  // namespace wd

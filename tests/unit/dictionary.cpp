/*
 * Checks that a word list file is read line by line into a set of distinct words and that lookups
 * match byte for byte. Small files written by the fixture cover line endings, repeats and failed
 * loads, and a generated list covers large sizes and near misses. The word list in the resource
 * directory is then held to a stricter form than the reader demands: capitals only, sorted,
 * without repeats.
 */
#include "core/Dictionary.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

using wd::Dictionary;
namespace fs = std::filesystem;

namespace {

fs::path resourceDir() {
    // An empty variable counts as unset; otherwise the path would point into the working
    // directory.
    if (const char* dir = std::getenv("WD_RESOURCE_DIR"); dir && *dir) return dir;
    return fs::path(WD_SOURCE_DIR) / "resources";
}

struct DictionaryTest : ::testing::Test {
    // The process id keeps test runs going on at the same time from deleting each other's files.
    fs::path dir = fs::path(::testing::TempDir()) / ("dictionary-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string& content) {
        const fs::path file = dir / "words.txt";
        // The stream is a temporary, so the file is flushed and closed before the path is returned
        // and read. Binary mode keeps the line endings exactly as each case spells them.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        return file;
    }
};

TEST_F(DictionaryTest, WithoutAWordListEveryWordFails) {
    // The second path is a directory: it exists but cannot be read as a word list. Both leave a
    // usable, empty set and a text saying what went wrong.
    for (const fs::path& file : {dir / "missing.txt", dir}) {
        SCOPED_TRACE(file.string());
        const Dictionary dictionary(file);
        EXPECT_TRUE(dictionary.words().empty());
        EXPECT_FALSE(dictionary.loadProblem().empty());
        for (const char* word : {"CAT", "A", ""}) EXPECT_FALSE(dictionary.words().contains(word)) << word;
    }
}

struct ListCase {
    const char* name;
    std::string content;
    std::vector<std::string> found, notFound;
    std::size_t size;
};

TEST_F(DictionaryTest, ReadsOneWordPerLine) {
    // One carriage return before the line end, or at the very end of the file, belongs to the
    // ending; spaces belong to the word. Empty lines add no word, and a search text containing a
    // line feed must not match across two neighbouring lines.
    const ListCase cases[] = {
        {"LF", "AT\nCAT\nDOG\n", {"AT", "CAT", "DOG"}, {"cat", "Cat", "CA", "CATS", "", "AT\n"}, 3},
        {"CRLF", "AT\r\nCAT\r\nDOG\r\n", {"AT", "CAT", "DOG"}, {"CAT\r", "AT\r\n"}, 3},
        {"mixed endings, no final line feed", "AT\r\nCAT\nDOG", {"AT", "CAT", "DOG"}, {"DO"}, 3},
        {"CRLF, no final line feed", "AT\r\nDOG\r", {"AT", "DOG"}, {"DOG\r"}, 2},
        {"empty lines", "\n\nAT\n\r\n\nCAT\n\n", {"AT", "CAT"}, {""}, 2},
        {"unsorted with repeats", "DOG\nAT\nZOO\nCAT\nAT\nDOG\n", {"AT", "CAT", "DOG", "ZOO"}, {"ZO"}, 4},
        {"nothing trimmed", " CAT\nDOG \n", {" CAT", "DOG "}, {"CAT", "DOG"}, 2},
        {"one word", "QI", {"QI"}, {"Q", "QIS"}, 1},
        {"words longer than eight letters", "ABCDEFGH\nABCDEFGHI\nABCDEFGHIJKLMNOP\nABCDEFGHIJKLMNOPQ\n",
         {"ABCDEFGH", "ABCDEFGHI", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOPQ"},
         {"ABCDEFG", "ABCDEFGHIJ", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNOPQR", "ABCDEFGH\nABCDEFGHI"}, 4},
        {"empty file", "", {}, {"A", ""}, 0},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Dictionary dictionary(write(c.content));
        EXPECT_TRUE(dictionary.loadProblem().empty());
        // Counts distinct words: the unsorted case has six lines but a size of 4.
        EXPECT_EQ(dictionary.words().size(), c.size);
        for (const std::string& w : c.found) EXPECT_TRUE(dictionary.words().contains(w)) << w;
        for (const std::string& w : c.notFound) EXPECT_FALSE(dictionary.words().contains(w)) << w;
    }
}

// The game reads the shipped list as it lies: one word of capitals and a line feed a line,
// sorted and unique, as its maker leaves it.
TEST(WordList, TheCommittedListIsSortedUniqueCapitalsOneALine) {
    std::ifstream in(resourceDir() / "wordDictionary.txt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(text.empty());
    // Also keeps the loop below sound: with a final line feed, find succeeds for every start
    // inside the text.
    ASSERT_EQ(text.back(), '\n');
    std::string_view previous;
    std::size_t lines = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
        const std::size_t end = text.find('\n', start);
        const std::string_view word(text.data() + start, end - start);
        ASSERT_FALSE(word.empty()) << "line " << lines + 1;
        for (const char c : word) ASSERT_TRUE(c >= 'A' && c <= 'Z') << word;
        // Strictly less, so a repeated word fails as well as one out of order. The first word
        // passes because the empty view sorts before it.
        ASSERT_LT(previous, word) << "line " << lines + 1;
        previous = word;
        start = end + 1;
    }
    // Equal numbers show that the reader neither merged nor dropped a line.
    EXPECT_EQ(Dictionary(resourceDir() / "wordDictionary.txt").words().size(), lines);
}

// Many words: every one is found and none of their near misses is.
// Also behind a first line of 17 MB, where the index's slots have less room for the hash.
TEST_F(DictionaryTest, ManyWordsAndTheirNearMisses) {
    // 17 << 20 is 17825792, just past 2^24 = 16777216, so in the second round all generated words
    // start at offsets that need 25 bits.
    for (const std::size_t firstLine : {std::size_t{0}, std::size_t{17} << 20}) {
        std::string content = firstLine ? std::string(firstLine, 'Q') + "\n" : "";
        std::vector<std::string> words;
        for (int i = 0; i < 40000; ++i) {
            std::string w;
            // Writes i in base 26 with the lowest digit first, filled up with A to two letters: 0
            // gives AA, 1 gives BA and 27 gives BB.
            for (int n = i; n > 0 || w.size() < 2; n /= 26) w += static_cast<char>('A' + n % 26);
            // Gives lengths from 2 to 16, on both sides of eight letters. The words stay distinct,
            // which the size check needs: 26 is a multiple of 13, so the first letter fixes how
            // many Zs follow, and equal words would mean equal numbers.
            w += std::string(static_cast<std::size_t>(i % 13), 'Z');
            words.push_back(w);
            content += w + "\n";
        }
        const Dictionary dictionary(write(content));
        EXPECT_EQ(dictionary.words().size(), words.size() + (firstLine ? 1 : 0));
        if (firstLine) EXPECT_TRUE(dictionary.words().contains(std::string(firstLine, 'Q')));
        for (const std::string& w : words) {
            ASSERT_TRUE(dictionary.words().contains(w)) << w;
            std::string lower = w;
            for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
            // The near misses are one byte too many, the same letters in lower case, and a changed
            // last byte at the same length.
            ASSERT_FALSE(dictionary.words().contains(w + "#")) << w;
            ASSERT_FALSE(dictionary.words().contains(lower)) << w;
            ASSERT_FALSE(dictionary.words().contains(w.substr(0, w.size() - 1) + "#")) << w;
        }
    }
}

TEST(WordList, TheCommittedListChecksWordsExactly) {
    const Dictionary dictionary(resourceDir() / "wordDictionary.txt");
    ASSERT_TRUE(dictionary.loadProblem().empty()) << dictionary.loadProblem();
    // A lower bound, so that a cut-off list fails while words can still be added or removed.
    EXPECT_GT(dictionary.words().size(), 50000u);
    for (const char* word : {"CAT", "QUIZ", "WORD", "COLOUR", "COLOR", "FAVOURITE", "FAVORITE", "ZEBRA", "QI"})
        EXPECT_TRUE(dictionary.words().contains(word)) << word;
    for (const char* word : {"cat", "Cat", "CATX", "XYZZYQ", "A", "I", "", "CAT "})
        EXPECT_FALSE(dictionary.words().contains(word)) << word;
}

TEST(WordList, IsUpperCaseLettersOneWordPerLineSortedAndUnique) {
    const fs::path file = resourceDir() / "wordDictionary.txt";
    ASSERT_LT(fs::file_size(file), 4u << 20) << "a few MB at most";
    std::ifstream in(file, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.back(), '\n');
    std::string previous;
    std::size_t start = 0;
    int bad = 0;
    // The step stores the new start inside the call to find, so start already points behind the
    // line feed when the next word is cut out.
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start = end + 1)) {
        const std::string word = text.substr(start, end - start);
        const bool letters = !word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
        // The counter goes up for every bad line, but only the first five are printed, so a badly
        // broken list does not flood the output. The total is checked after the loop.
        if ((!letters || word <= previous) && bad++ < 5) ADD_FAILURE() << "line \"" << word << "\" after \"" << previous << "\"";
        previous = word;
    }
    EXPECT_EQ(bad, 0);
}

}  // namespace

// Finds every literal key that the game's code passes to localize("...") and checks that
// the string table holds it in both locales.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

struct FoundKey {
    // Held with its escapes resolved, so it can be looked up in the parsed table directly.
    std::string key;
    // Counted from 1, as editors do.
    int line = 0;
};

fs::path sourceDir() {
    // A variable that is set but empty counts as unset, and the directory compiled in is used.
    if (const char* dir = std::getenv("WD_SOURCE_DIR"); dir && *dir) return dir;
    return WD_SOURCE_DIR;
}

fs::path resourceDir() {
    if (const char* dir = std::getenv("WD_RESOURCE_DIR"); dir && *dir) return dir;
    // Goes through sourceDir(), so setting WD_SOURCE_DIR alone moves the resources along with the
    // sources.
    return sourceDir() / "resources";
}

// The cast matters: std::isalnum is undefined for a negative char, which a byte of UTF-8 text can
// be.
bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::size_t skipSpace(std::string_view s, std::size_t i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    // This equals s.size() when nothing but space is left, so callers test the bound before they
    // read s[i].
    return i;
}

// The C++ string literal starting at s[i] (an opening quote), unescaped; i moves past it.
std::optional<std::string> readLiteral(std::string_view s, std::size_t& i) {
    // On success i stands just past the closing quote, where the caller goes on to look for the
    // parenthesis. An empty result means the literal did not end properly, and i is then of no
    // use.
    std::string out;
    for (++i; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            ++i;
            return out;
        }
        // An ordinary literal cannot run over a line break, so the quote did not open one.
        if (c == '\n') return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps onto the escaped character, which keeps \" from being taken for the closing quote.
        // Text that ends in a backslash has no such character.
        if (++i == s.size()) return std::nullopt;
        switch (s[i]) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            default: out += s[i];  // \" \\ \'
        }
    }
    return std::nullopt;
}

// Every localize("literal") call in a source text: the name "localize" standing alone, an
// opening parenthesis, one string literal, the closing parenthesis.
std::vector<FoundKey> localizeKeysIn(std::string_view source) {
    std::vector<FoundKey> found;
    constexpr std::string_view name = "localize";
    // The search resumes one character after the last hit, whether or not that hit was a call. In
    // localize(localize("OK")) the outer name is dropped because no quote follows its parenthesis,
    // and the inner one is still found.
    for (std::size_t at = source.find(name); at != std::string_view::npos; at = source.find(name, at + 1)) {
        // Drops names that merely end in "localize", such as relocalize. The check below does the
        // same for longer names such as localizeAll.
        if (at > 0 && isIdentifierChar(source[at - 1])) continue;
        std::size_t i = at + name.size();
        if (i < source.size() && isIdentifierChar(source[i])) continue;
        i = skipSpace(source, i);
        if (i >= source.size() || source[i] != '(') continue;
        i = skipSpace(source, i + 1);
        if (i >= source.size() || source[i] != '"') continue;
        std::optional<std::string> key = readLiteral(source, i);
        if (!key) continue;
        i = skipSpace(source, i);
        // Insisting on the parenthesis drops localize("NOT" "WHOLE"), whose first piece would
        // otherwise be reported as a key of its own.
        if (i >= source.size() || source[i] != ')') continue;
        // Counts the line breaks before the name, so a call spread over several lines is reported
        // where its name stands.
        const int line = 1 + static_cast<int>(std::count(source.begin(), source.begin() + static_cast<long>(at), '\n'));
        found.push_back({std::move(*key), line});
    }
    return found;
}

TEST(LocalizeKeys, TheScannerFindsLiteralKeysOnly) {
    const std::string source = R"cpp(
        strings.localize("OK");
        strings_->localize( "%s says: %s" ) + x;
        show(localize("time's up"), localize("a \"quoted\" key"));
        localize(
            "RECALL TILES");
        localize(key);
        relocalize("NOT A KEY");
        localizeAll("NOT A KEY");
        localize("NOT" "WHOLE");
        myLocalize("NOT A KEY");
    )cpp";
    std::vector<std::string> keys;
    std::vector<int> lines;
    for (const FoundKey& k : localizeKeysIn(source)) {
        keys.push_back(k.key);
        lines.push_back(k.line);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"OK", "%s says: %s", "time's up", "a \"quoted\" key", "RECALL TILES"}));
    EXPECT_EQ(lines, (std::vector<int>{2, 3, 4, 4, 5}));
}

TEST(LocalizeKeys, EveryKeyInTheCodeIsInTheTable) {
    std::ifstream in(resourceDir() / "strings.json");
    // With exceptions off, a missing or malformed file gives a discarded value. That is not an
    // object, so the assertion below stops the test with the path.
    const nlohmann::json table = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, false);
    ASSERT_TRUE(table.is_object()) << resourceDir() / "strings.json";

    int files = 0;
    for (const char* layer : {"core", "match", "ui", "game", "screens", "app"}) {
        const fs::path dir = sourceDir() / layer;
        // An absent layer is skipped silently; the count of files at the end catches the case
        // where nothing was scanned.
        if (!fs::is_directory(dir)) continue;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp")) continue;
            ++files;
            std::ifstream file(e.path(), std::ios::binary);
            const std::string source(std::istreambuf_iterator<char>(file), {});
            for (const FoundKey& k : localizeKeysIn(source)) {
                // The order of these tests matters: table is const, and nlohmann's [] on a const
                // object requires the key to exist.
                const bool held = table.contains(k.key) && table[k.key].is_object() &&
                                  table[k.key].contains("en_GB") && table[k.key].contains("en_US");
                // An expectation and not an assertion, so one run lists the missing keys of the
                // whole tree.
                EXPECT_TRUE(held) << fs::relative(e.path(), sourceDir()).string() << ":" << k.line << ": key \""
                                  << k.key << "\" is not in resources/strings.json";
            }
        }
    }
    EXPECT_GT(files, 0) << "no sources under " << sourceDir();
}

}  // namespace

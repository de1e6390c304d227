// "%s" patterns filled with outside text, and byte limits that keep characters whole.
#include <gtest/gtest.h>

#include <string>

#include "core/TextFormat.h"
#include "core/Utf8.h"

namespace {

TEST(FormatText, FillsPlacesInOrderAndNeverReadsArgumentsAsFormats) {
    struct Case {
        std::string got, expected;
    };
    const Case cases[] = {
        {wd::formatText("%s played %s and scored %s", {"bob", "CAT", 12}), "bob played CAT and scored 12"},
        // Inserted text is never scanned again, whatever it holds.
        {wd::formatText("%s says: %s", {"%s%s", "100% %d %n %%"}), "%s%s says: 100% %d %n %%"},
        {wd::formatText("%s%s", {"%", "s"}), "%s"},
        // Too few arguments: the rest of the places stay empty; too many: the rest is left out.
        {wd::formatText("%s and %s", {"a"}), "a and "},
        {wd::formatText("%s", {"a", "b"}), "a"},
        {wd::formatText("no places", {"a"}), "no places"},
        // Other percent signs in the pattern stand as they are; "%%" is one.
        {wd::formatText("50% of %s", {"it"}), "50% of it"},
        {wd::formatText("%d %x %", {}), "%d %x %"},
        {wd::formatText("100%% %s", {"sure"}), "100% sure"},
        {wd::formatText("", {"a"}), ""},
        {wd::formatText("%s", {-42}), "-42"},
        {wd::formatText("%s \xC3\xA9", {"\xE2\x82\xAC"}), "\xE2\x82\xAC \xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(FormatText, ArgumentsMayBeStringsAndViews) {
    const std::string name = "ann";
    const std::string_view word = "DOG";
    EXPECT_EQ(wd::formatText("%s played %s", {name, word}), "ann played DOG");
}

TEST(Utf8Prefix, CutsFallBeforeACharacterThatDoesNotFitWhole) {
    const std::string e = "\xC3\xA9";             // é, 2 bytes
    const std::string euro = "\xE2\x82\xAC";      // €, 3 bytes
    const std::string face = "\xF0\x9F\x98\x80";  // 😀, 4 bytes
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    const Case cases[] = {
        {"abcdef", 4, "abcd"},
        {"abc", 4, "abc"},
        {"abc" + e, 4, "abc"},
        {"abc" + e, 5, "abc" + e},
        {"ab" + euro, 3, "ab"},
        {"ab" + euro, 4, "ab"},
        {"ab" + euro, 5, "ab" + euro},
        {"a" + face, 2, "a"},
        {"a" + face, 4, "a"},
        {"a" + face, 5, "a" + face},
        {face, 0, ""},
        {"", 3, ""},
        // Not UTF-8 (a run of continuation bytes): the byte cut stands.
        {"\x80\x80\x80\x80\x80\x80", 4, "\x80\x80\x80\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(wd::utf8Prefix(c.text, c.max), c.expected) << c.text << " " << c.max;
}

}  // namespace

/*
 * Checks how LocalizedStrings picks a locale from the device's and then looks keys up in the JSON
 * table for that locale. The choice does not depend on the table: it stands even when the file is
 * missing or broken. A lookup that finds no text for the chosen locale gives a fixed error string,
 * without trying the other locale. The first tests read the real strings.json, and the
 * BrokenTableTest ones write small tables of their own to a temporary directory.
 */
#include "core/LocalizedStrings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

using wd::LocalizedStrings;
namespace fs = std::filesystem;

namespace {

fs::path stringsFile() {
    if (const char* dir = std::getenv("WD_RESOURCE_DIR"); dir && *dir) return fs::path(dir) / "strings.json";
    return fs::path(WD_SOURCE_DIR) / "resources" / "strings.json";
}

struct LocaleCase {
    // Empty optional stands for a device that reports no locale, which is a separate case from an
    // empty string.
    std::optional<std::string> device;
    std::string locale;
};

TEST(LocalizedStrings, ChoosesTheLocaleFromTheDevice) {
    // en_US and en_CA lead to en_US and the rest to en_GB. fr_CA shows that the country alone does
    // not decide it, and "en" that the language alone does not either.
    const LocaleCase cases[] = {
        {"en_US", "en_US"}, {"en_CA", "en_US"}, {"en_GB", "en_GB"}, {"fr_FR", "en_GB"}, {"en_AU", "en_GB"},
        {"fr_CA", "en_GB"}, {"en", "en_GB"},    {"", "en_GB"},      {std::nullopt, "en_GB"},
    };
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.device.value_or("(none)"));
        EXPECT_EQ(LocalizedStrings::localeForDevice(c.device), c.locale);
        // The constructor must reach the same choice as the static function.
        const LocalizedStrings strings(stringsFile(), c.device);
        EXPECT_EQ(strings.deviceLocale(), c.locale);
    }
}

TEST(LocalizedStrings, GivesTheTextOfTheChosenLocale) {
    struct Case {
        std::optional<std::string> device;
        std::string key, text;
    };
    // The key is not the text: "RECALL TILES" shows as "RECALL". The last case comes back with its
    // %s marks unfilled, since localize only looks up.
    const Case cases[] = {
        {"en_CA", "chooseColorTitle", "Choose a Color"},
        {"en_US", "chooseColorTitle", "Choose a Color"},
        {"en_GB", "chooseColorTitle", "Choose a Colour"},
        {"fr_FR", "chooseColorTitle", "Choose a Colour"},
        {std::nullopt, "chooseColorTitle", "Choose a Colour"},
        {"en_GB", "RECALL TILES", "RECALL"},
        {"en_US", "RECALL TILES", "RECALL"},
        {"en_GB", "ENTER PASSWORD", "Enter Current Password"},
        {"en_US", "%s played %s and scored %s", "%s played %s and scored %s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.value_or("(none)") + " " + c.key);
        EXPECT_EQ(LocalizedStrings(stringsFile(), c.device).localize(c.key), c.text);
    }
}

TEST(LocalizedStrings, AKeyWithoutATextGivesStringNotFound) {
    const LocalizedStrings strings(stringsFile(), "en_GB");
    // Lookup is exact in case and spacing, so "ok" and "OK " miss the key "OK". "RECALL" is a text
    // in the table, not a key.
    for (const char* key : {"noSuchKey", "", "ok", "RECALL", "OK "}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(strings.localize(key), "Error! String Not Found");
    }
}

// The process id in the directory name keeps test processes that run side by side from deleting
// each other's files.
struct BrokenTableTest : ::testing::Test {
    fs::path dir = fs::path(::testing::TempDir()) / ("strings-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string& name, const std::string& content) {
        // The stream is a temporary that closes at the end of this statement, so the content is
        // written out before the path is handed to a reader.
        std::ofstream(dir / name, std::ios::binary) << content;
        return dir / name;
    }
};

TEST_F(BrokenTableTest, AMissingOrUnreadableTableGivesStringNotFoundEverywhere) {
    // Four ways to have no table: no file, text that is not JSON, valid JSON that is not an
    // object, and a directory in place of a file.
    for (const fs::path& file : {dir / "missing.json", write("bad.json", "{ not json"), write("list.json", "[1, 2]"),
                                 dir}) {
        SCOPED_TRACE(file.string());
        const LocalizedStrings strings(file, "en_US");
        EXPECT_EQ(strings.deviceLocale(), "en_US");
        EXPECT_EQ(strings.localize("OK"), "Error! String Not Found");
    }
}

TEST_F(BrokenTableTest, AnEntryMissingALocaleIsMissingOnlyThere) {
    // Besides the complete entry, one lacks en_US, one has a number where the en_GB text belongs,
    // and one is a bare string without locales.
    const fs::path file = write("partial.json", R"({
        "OK": {"en_GB": "OK", "en_US": "OK"},
        "colour": {"en_GB": "Colour"},
        "number": {"en_GB": 1, "en_US": "One"},
        "plain": "not an entry"
    })");
    const LocalizedStrings british(file, "en_GB");
    const LocalizedStrings american(file, "en_US");
    EXPECT_EQ(british.localize("OK"), "OK");
    EXPECT_EQ(british.localize("colour"), "Colour");
    EXPECT_EQ(american.localize("colour"), "Error! String Not Found");
    EXPECT_EQ(british.localize("number"), "Error! String Not Found");
    // The bad en_GB value does not spoil the en_US text in the same entry.
    EXPECT_EQ(american.localize("number"), "One");
    EXPECT_EQ(british.localize("plain"), "Error! String Not Found");
}

}  // namespace

// The shared text, table, number, date, file, colour and random helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "support/HelperMethodsFixture.h"

using wd::HelperMethods;
using Strings = std::vector<std::string>;
using nlohmann::json;

namespace {

// Whitespace here means tabs, carriage returns and newlines as well as spaces. One helper removes
// it everywhere, so the two words join; the other strips only the ends and keeps the inner space.
// Text that is all whitespace becomes an empty string.
TEST(HelperTexts, Trimming) {
    EXPECT_EQ(HelperMethods::trimAllSpacesAndForceLowercase("  Bob Smith "), "bobsmith");
    EXPECT_EQ(HelperMethods::trimTrailingAndLeadingSpacesAndForceLowercase("  Bob Smith "), "bob smith");
    EXPECT_EQ(HelperMethods::trimTrailingAndLeadingSpacesAndForceLowercase("   "), "");
    EXPECT_EQ(HelperMethods::trimTrailingAndLeadingSpacesAndForceLowercase(""), "");
    EXPECT_EQ(HelperMethods::trimTrailingAndLeadingSpacesAndForceLowercase("\t\r\nAnn\n"), "ann");
    EXPECT_EQ(HelperMethods::trimAllSpacesAndForceLowercase(" A\tB\r\nC  D "), "abcd");
    // Only ASCII letters change case: other characters keep their bytes.
    EXPECT_EQ(HelperMethods::trimTrailingAndLeadingSpacesAndForceLowercase(" \xC3\x89MILE "), "\xC3\x89mile");
}

TEST(HelperTexts, Paragraphs) {
    struct Case {
        std::string text;
        Strings expected;
    };
    // A break is "\n" or "\r\n", while a lone "\r" stays part of the text. The result has one
    // entry more than there are breaks, so "a\r\n" gives "a" and an empty entry, and empty text
    // gives one empty entry rather than an empty list.
    const Case cases[] = {
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n", {"a", ""}},
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"", {""}},
        {"one line", {"one line"}},
        {"\n", {"", ""}},
        {"a\rb", {"a\rb"}},
    };
    for (const Case& c : cases) EXPECT_EQ(HelperMethods::splitIntoParagraphsFromString(c.text), c.expected) << c.text;
}

// Prefixes start at two characters, not two bytes: a single é takes two bytes in UTF-8 and still
// yields nothing. No prefix may stop between the bytes of a character.
TEST(HelperTexts, SearchPrefixesEndOnCharacterBoundaries) {
    const std::string e = "\xC3\xA9";  // é
    struct Case {
        std::string text;
        Strings expected;
    };
    // For "aéb", which is four bytes long, the cuts fall after byte 3 and byte 4. A cut after byte
    // 2 would leave half of the é.
    const Case cases[] = {
        {"abc", {"ab", "abc"}},
        {"a", {}},
        {"", {}},
        {"ab", {"ab"}},
        {"a" + e + "b", {"a" + e, "a" + e + "b"}},
        {e + e, {e + e}},
        {e, {}},
        {"bob@x.io", {"bo", "bob", "bob@", "bob@x", "bob@x.", "bob@x.i", "bob@x.io"}},
    };
    for (const Case& c : cases) EXPECT_EQ(HelperMethods::searchStringArrayFromString(c.text), c.expected) << c.text;
}

TEST(HelperTexts, AbbreviatedThousands) {
    struct Case {
        double n;
        std::string expected;
    };
    // From 100000 up, the number is divided by 1000 and rounded to one decimal, and a zero decimal
    // is dropped: 100049 gives 100.0 and so "100k", 100050 gives "100.1k". Rounding may carry, as
    // 999950 becomes "1000k", and there is no larger unit. Negative numbers and NaN come out as
    // "0".
    const Case cases[] = {
        {99999, "99999"},
        {100000, "100k"},
        {100049, "100k"},
        {100050, "100.1k"},  // half up
        {123456, "123.5k"},
        {123449, "123.4k"},
        {999949, "999.9k"},
        {999950, "1000k"},
        {1234567, "1234.6k"},
        {1, "1"},
        {42, "42"},
        {0, "0"},
        {-5, "0"},
        {-200000, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelperMethods::convertNumberToAbreviatedThousandsIfOver99999(c.n), c.expected) << c.n;
}

TEST(HelperTables, CountContainAndCopy) {
    EXPECT_EQ(HelperMethods::tableCount(json()), 0u);
    EXPECT_EQ(HelperMethods::tableCount(json{{"a", 1}, {"b", 2}}), 2u);
    EXPECT_EQ(HelperMethods::tableCount(json::array({1, 2, 3})), 3u);
    // The json library's own size() is 1 for a string, so the helper has to tell containers from
    // plain values to answer 0.
    EXPECT_EQ(HelperMethods::tableCount(json("text")), 0u);

    EXPECT_TRUE(HelperMethods::tableContains(json::array({"x", "y"}), "y"));
    // In a keyed table the search looks at the values: 5 is found, stored under "k".
    EXPECT_TRUE(HelperMethods::tableContains(json{{"k", 5}}, 5));
    EXPECT_FALSE(HelperMethods::tableContains(json::array({"x"}), "z"));
    EXPECT_FALSE(HelperMethods::tableContains(json(), "x"));
    // Looking for null fails even when the array holds a null, so null acts as "no value" here.
    EXPECT_FALSE(HelperMethods::tableContains(json::array({nullptr}), nullptr));

    const json original{{"a", {{"b", 1}}}};
    json copy = HelperMethods::deepCopyKeyedTable(original);
    // The write goes to the inner table, because a copy that shared nested tables would pass a
    // check made on the top level only.
    copy["a"]["b"] = 2;
    EXPECT_EQ(original["a"]["b"], 1);
    // A null input gives an empty container of the matching kind: an object for keyed tables, an
    // array for indexed ones.
    EXPECT_EQ(HelperMethods::copyKeyedTable(json()), json::object());
    EXPECT_EQ(HelperMethods::copyIndexedTable(json()), json::array());
}

TEST(HelperDates, ParsingLocalDateTimes) {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    // The text is read as local time, so the zone must be fixed to UTC first or the expected
    // number would depend on the machine.
    EXPECT_EQ(HelperMethods::unixTimeFromDateString("2015-06-01 10:20:30"), 1433154030);
    EXPECT_EQ(HelperMethods::unixTimeFromDateString("2015-06-01T10:20:30Z"), 1433154030);
    // The fraction and the zone suffix are ignored. Had +02:00 been applied, the result would be
    // 7200 lower, 1433146830.
    EXPECT_EQ(HelperMethods::unixTimeFromDateString("2015-06-01T10:20:30.250+02:00"), 1433154030);
    EXPECT_EQ(HelperMethods::unixTimeFromDateStringWithOffset("2015-06-01T10:20:30Z"), 1433154030);
    // Failure is reported as 0. The time must be complete down to the seconds, the month must
    // exist, the separator must be a space or a T, and nothing may stand before the year.
    for (const char* bad : {"", "junk", "2015-06-01", "2015-06-01 10:20", "2015-13-01 10:20:30", "2015-06-01_10:20:30",
                            "x2015-06-01 10:20:30"}) {
        EXPECT_EQ(HelperMethods::unixTimeFromDateString(bad), 0) << bad;
    }
    // The form with a space and no Z, which the other parser accepts, gives 0 here.
    EXPECT_EQ(HelperMethods::unixTimeFromDateStringWithOffset("2015-06-01 10:20:30"), 0);
}

// ---- Helpers that need the settings table, the clock and the display

struct Helpers : wdtest::HelperMethodsFixture {
    // Unix seconds of a UTC date and time.
    static std::int64_t utc(int y, int mo, int d, int h, int mi) {
        // The tm fields count years from 1900 and months from 0, so June 2015 is stored as 115 and
        // 5. The braces zero the rest, seconds included.
        std::tm tm{};
        tm.tm_year = y - 1900;
        tm.tm_mon = mo - 1;
        tm.tm_mday = d;
        tm.tm_hour = h;
        tm.tm_min = mi;
        // timegm ignores TZ, which keeps these instants the same in tests that switch the zone;
        // mktime would shift them.
        return ::timegm(&tm);
    }
    // The time already elapsed on the clock is taken off, so that start plus elapsed gives the
    // wanted moment. With 5000 ms elapsed, the start is set 5 seconds earlier.
    void setNow(std::int64_t unixTime) { clock.setUnixStart(unixTime - clock.now().count() / 1000); }
    // The C library may keep using the old zone until tzset reads the variable again, so both
    // calls are needed.
    void useTimeZone(const char* tz) {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // TZ belongs to the whole process. Clearing it here, even after a failed assertion, stops one
    // test's zone from reaching the next.
    ~Helpers() override {
        ::unsetenv("TZ");
        ::tzset();
    }
};

TEST_F(Helpers, ByteLimitsKeepCharactersWhole) {
    const std::string e = "\xC3\xA9";
    // The limit is 20 bytes. Eighteen letters plus a two-byte é fit exactly; nineteen plus é make
    // 21, and since the cut would split the é, the whole character goes and 19 bytes remain.
    EXPECT_EQ(helpers->defaultUsernameStringLength(std::string(25, 'a')), std::string(20, 'a'));
    EXPECT_EQ(helpers->defaultUsernameStringLength(std::string(18, 'a') + e), std::string(18, 'a') + e);
    EXPECT_EQ(helpers->defaultUsernameStringLength(std::string(19, 'a') + e), std::string(19, 'a'));
    EXPECT_EQ(helpers->defaultUsernameStringLength(""), "");
    const std::string euro = "\xE2\x82\xAC";
    std::string chat;
    while (chat.size() < 399) chat += euro;  // 399 bytes: 133 euro signs
    // The limit is 400 bytes. At 399 another euro sign would end at 402, so it is dropped whole.
    // With an "a" added, the text reaches exactly 400 before the sign, and the "a" stays.
    EXPECT_EQ(helpers->limitChatMessageLength(chat + euro), chat);
    EXPECT_EQ(helpers->limitChatMessageLength(chat + "a" + euro), chat + "a");
    EXPECT_EQ(helpers->limitChatMessageLength(std::string(500, 'x')).size(), 400u);
}

TEST_F(Helpers, ChatDateLabelsCompareWholeDates) {
    useTimeZone("UTC0");
    struct Case {
        std::int64_t now, then;
        std::string expected;
    };
    // Calendar days decide, not elapsed hours: the second row lies 35 hours back and is still
    // "Yesterday". The hour is padded to two places, hence the double space before 9:05, and
    // midnight and noon both show as 12.
    const Case cases[] = {
        {utc(2015, 6, 1, 21, 30), utc(2015, 6, 1, 21, 5), "Today  9:05 pm"},
        {utc(2015, 6, 1, 21, 30), utc(2015, 5, 31, 10, 30), "Yesterday 10:30 am"},
        {utc(2015, 6, 1, 21, 30), utc(2015, 6, 1, 0, 0), "Today 12:00 am"},
        {utc(2015, 6, 1, 21, 30), utc(2015, 6, 1, 12, 7), "Today 12:07 pm"},
        // A year ago on the same date is not today; the day of the year alone is not compared.
        {utc(2015, 6, 1, 21, 30), utc(2014, 6, 1, 21, 5), "01/06/2014  9:05 pm"},
        {utc(2015, 6, 1, 21, 30), utc(2014, 5, 31, 21, 5), "31/05/2014  9:05 pm"},
        // Across the turn of the year and a leap day.
        {utc(2016, 1, 1, 10, 0), utc(2015, 12, 31, 23, 59), "Yesterday 11:59 pm"},
        {utc(2016, 3, 1, 8, 0), utc(2016, 2, 29, 8, 0), "Yesterday  8:00 am"},
        {utc(2016, 3, 1, 8, 0), utc(2016, 2, 28, 8, 0), "28/02/2016  8:00 am"},
        {utc(2015, 6, 3, 8, 0), utc(2015, 6, 1, 8, 0), "01/06/2015  8:00 am"},
    };
    for (const Case& c : cases) {
        setNow(c.now);
        EXPECT_EQ(helpers->dateStringFromUnixTime(c.then), c.expected) << c.then;
    }
}

TEST_F(Helpers, ChatDateLabelsUseLocalTimeAndTheLocaleDateFormat) {
    useTimeZone("GMT0BST,M3.5.0/1,M10.5.0");  // British time, summer +1
    setNow(utc(2015, 6, 2, 9, 0));            // 10:00 local
    // 23:30 UTC is 00:30 on 2 June in British summer time, so it counts as today, while an hour
    // earlier is still 1 June locally. Comparing UTC dates would label both "Yesterday".
    EXPECT_EQ(helpers->dateStringFromUnixTime(utc(2015, 6, 1, 23, 30)), "Today 12:30 am");
    EXPECT_EQ(helpers->dateStringFromUnixTime(utc(2015, 6, 1, 22, 30)), "Yesterday 11:30 pm");

    // The locale is set before make() so that the new helpers are built with it. The expected
    // label has the month first and a two-digit year, and 13:05 UTC shows as 2:05 pm.
    locale = "en_US";
    helpers = make();
    EXPECT_EQ(helpers->dateStringFromUnixTime(utc(2014, 6, 1, 13, 5)), "6/1/14  2:05 pm");
}

TEST_F(Helpers, FileExistsInEitherDirectory) {
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is looked up.
    std::ofstream(documents / "rules_en_GB.txt") << "rules";
    EXPECT_TRUE(helpers->fileExists("rules_en_GB.txt", wd::BaseDirectory::Documents));
    EXPECT_FALSE(helpers->fileExists("rules_en_US.txt", wd::BaseDirectory::Documents));
    EXPECT_TRUE(helpers->fileExists("settings.json", wd::BaseDirectory::Resource));
    EXPECT_FALSE(helpers->fileExists("", wd::BaseDirectory::Resource));
    EXPECT_FALSE(helpers->fileExists("../etc/passwd", wd::BaseDirectory::Resource));
}

TEST_F(Helpers, PlayerColoursOnDisplayObjects) {
    auto rect = display.newRect(nullptr, 0, 0, 10, 10);
    helpers->setFillColorForObjectForPlayerColor(rect.get(), wd::yellow);
    EXPECT_EQ(rect->fill().top(), colors.yellowColor);
    // An unknown colour name changes nothing: the yellow from the previous call must still be
    // there.
    helpers->setFillColorForObjectForPlayerColor(rect.get(), "Purple");
    EXPECT_EQ(rect->fill().top(), colors.yellowColor);

    auto label = display.newText({.text = "7", .font = "Dyno-Regular"});
    helpers->setTextColorForLabelForPlayerColor(label.get(), wd::yellow);
    EXPECT_EQ(label->color(), colors.yellowColorTextColor);
    helpers->setTextColorForLabelForPlayerColor(nullptr, wd::red);

    EXPECT_EQ(helpers->fillColorForPlayerWithColor(wd::green), colors.greenColor);
    // The "no colour" player has no fill at all, which the empty optional tells apart from any
    // real colour.
    EXPECT_FALSE(helpers->fillColorForPlayerWithColor(wd::noColor).has_value());
}

TEST_F(Helpers, FillStrokeAndDim) {
    const wd::Color c{0.5, 0.1, 0.3, 0.8};
    auto rect = display.newRect(nullptr, 0, 0, 10, 10);
    // Dimming takes 0.2 off each colour channel and leaves alpha alone: 0.5 becomes 0.3, and 0.1
    // would fall to -0.1 and stops at 0. dimmerColorOfColor below takes off 0.1 instead. The
    // results are compared with a tolerance because such decimals are not exact in binary.
    HelperMethods::dimColorForObjectWithColor(rect.get(), c);
    const wd::Color dimmed = rect->fill().top();
    EXPECT_NEAR(dimmed.r, 0.3, 1e-12);
    EXPECT_EQ(dimmed.g, 0);  // not below 0
    EXPECT_NEAR(dimmed.b, 0.1, 1e-12);
    EXPECT_EQ(dimmed.a, 0.8);
    const wd::Color dimmer = HelperMethods::dimmerColorOfColor(c);
    EXPECT_NEAR(dimmer.r, 0.4, 1e-12);
    EXPECT_EQ(dimmer.g, 0);
    EXPECT_EQ(dimmer.a, 0.8);

    HelperMethods::setStrokeColorForObjectWithColor(rect.get(), c);
    EXPECT_EQ(rect->strokeColor(), c);
    auto group = display.newGroup();
    HelperMethods::setFillColorForObjectWithColor(group.get(), c);  // cannot be filled: nothing
    HelperMethods::setFillColorForObjectWithColor(nullptr, c);
}

TEST_F(Helpers, LabelHeightGrowsWithWrappedLines) {
    const double one = helpers->labelHeightForTextWithFontAndFontSizeForWidth("word", "Dyno-Regular", 30, 400);
    const double many = helpers->labelHeightForTextWithFontAndFontSizeForWidth(
        "many words that will need more than one line of text at this width", "Dyno-Regular", 30, 400);
    EXPECT_GT(one, 0);
    // Only a lower bound is checked, since exact heights depend on the font's measurements.
    EXPECT_GT(many, 2 * one);
}

TEST_F(Helpers, OffsetsFromTheDesignArea) {
    device.display = platform::DisplayConfig::forPixelSize(768, 1024);  // 900 x 1200
    // The helpers are built again after the display changes so that they start from the new size.
    // An offset of 50 on both sides of the 900 width leaves 800 between them.
    helpers = make();
    EXPECT_EQ(helpers->horizontalOffsetForWideScreen(), 50);
    EXPECT_EQ(helpers->verticalOffsetForiPad(), 0);
}

TEST_F(Helpers, RandomDraws) {
    // Both ends of the range may be drawn. Only the bounds are checked, so the test holds for any
    // random sequence.
    for (int i = 0; i < 50; ++i) {
        const int n = helpers->randomNumberBetweenTwoNumbers(3, 5);
        EXPECT_GE(n, 3);
        EXPECT_LE(n, 5);
    }
    const auto drawn = helpers->uniqueRandomNumbers(5, 8);
    EXPECT_EQ(drawn.size(), 5u);
    // A set drops duplicates, so an unchanged count proves that the five numbers differ.
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 5u);
    for (int n : drawn) {
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 8);
    }
    // Only three different numbers exist between 1 and 3, so a request for nine is cut to three.
    EXPECT_EQ(helpers->uniqueRandomNumbers(9, 3).size(), 3u);

    std::vector<int> list{1, 2, 3, 4, 5, 6};
    helpers->randomlyShuffleIndexedArray(list);
    // A shuffle may happen to leave the order as it was, so the test checks only that no element
    // was lost or doubled.
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

}  // namespace

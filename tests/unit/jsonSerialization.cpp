/*
 * Sends records through JSONObjectWithTable and back through tableWithJSONObject, and pins both
 * directions. Written text must be compact with its keys in order, while the reader also takes
 * indented text. Text that does not parse comes back as an empty optional, and a byte that is not
 * UTF-8 costs that one character, not the record.
 */
#include "core/JSONSerialization.h"

#include <gtest/gtest.h>

using nlohmann::json;
using wd::JSONSerialization::JSONObjectWithTable;
using wd::JSONSerialization::tableWithJSONObject;

namespace {

TEST(JSONSerialization, GivesCompactTextThatReadsBackAsTheSameRecord) {
    const json record = {{"objectId", "m1"},
                         {"lastSaved", 1700000000},
                         {"ratio", 0.5},
                         {"matchOver", false},
                         {"winners", json::array({"ann", "bob"})},
                         {"games", {{"1", {{"Red", {{"score", 12}}}}}}},
                         {"pushMessage", "a \"quoted\"\nline \xc3\xa9"}};
    const std::string text = JSONObjectWithTable(record);
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;  // the break in the message is escaped
    EXPECT_EQ(text.find("\": "), std::string::npos) << text;
    // The keys go in as b, a and come out as a, b, because nlohmann's default object keeps its
    // keys sorted. The space inside "x y" is data and stays.
    EXPECT_EQ(JSONObjectWithTable({{"b", {1, true}}, {"a", "x y"}}), R"({"a":"x y","b":[1,true]})");
    const auto back = tableWithJSONObject(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, record);
    // The comparison above would also pass for 1700000000.0, since json's == compares numbers by
    // value across kinds.
    EXPECT_TRUE((*back)["lastSaved"].is_number_integer());  // whole numbers stay whole
}

// Earlier versions stored the record indented by two spaces: it reads as the same record.
TEST(JSONSerialization, AnIndentedRecordOfAnEarlierVersionReadsAsTheSameRecord) {
    const json record = {{"objectId", "m1"},
                         {"lastSaved", 1700000000},
                         {"games", {{"1", {{"tileInfo", {{"7", {{"loc", "board"}, {"row", 3}}}}}}}}},
                         {"winners", json::array({"ann"})},
                         {"pushMessage", "two  spaces\nand a break"}};
    const std::string indented = record.dump(2);
    // Guards the test itself: without real indentation in the input, the checks below would prove
    // nothing about it.
    ASSERT_NE(indented.find("\n  \"games\": {"), std::string::npos) << indented;
    const auto back = tableWithJSONObject(indented);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, record);
    EXPECT_EQ(JSONObjectWithTable(*back), record.dump());
}

TEST(JSONSerialization, TextThatDoesNotParseGivesNothing) {
    // The last text starts with a complete object, yet what follows it makes the whole text fail.
    for (const char* text : {"", "{", "{\"a\":}", "not json", "{\"a\": 1} trailing"}) {
        EXPECT_FALSE(tableWithJSONObject(text).has_value()) << text;
    }
}

TEST(JSONSerialization, InvalidUtf8DoesNotLoseTheRecord) {
    const json record = {{"objectId", "m1"}, {"name", "bad \xff byte"}};
    const auto back = tableWithJSONObject(JSONObjectWithTable(record));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ((*back)["objectId"], "m1");
    // The byte \xff becomes U+FFFD, which is the three bytes ef bf bd in UTF-8. nlohmann's default
    // dump would throw on it instead.
    EXPECT_EQ((*back)["name"], "bad \xef\xbf\xbd byte");
}

}  // namespace

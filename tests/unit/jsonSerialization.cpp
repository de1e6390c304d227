#include "core/JSONSerialization.h"

#include <gtest/gtest.h>

using nlohmann::json;
using wd::JSONSerialization::JSONObjectWithTable;
using wd::JSONSerialization::tableWithJSONObject;

namespace {

TEST(JSONSerialization, GivesIndentedTextThatReadsBackAsTheSameRecord) {
    const json record = {{"objectId", "m1"},
                         {"lastSaved", 1700000000},
                         {"ratio", 0.5},
                         {"matchOver", false},
                         {"winners", json::array({"ann", "bob"})},
                         {"games", {{"1", {{"Red", {{"score", 12}}}}}}},
                         {"pushMessage", "a \"quoted\"\nline \xc3\xa9"}};
    const std::string text = JSONObjectWithTable(record);
    EXPECT_NE(text.find("\n  \"games\""), std::string::npos) << text;
    const auto back = tableWithJSONObject(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, record);
    EXPECT_TRUE((*back)["lastSaved"].is_number_integer());  // whole numbers stay whole
}

TEST(JSONSerialization, TextThatDoesNotParseGivesNothing) {
    for (const char* text : {"", "{", "{\"a\":}", "not json", "{\"a\": 1} trailing"}) {
        EXPECT_FALSE(tableWithJSONObject(text).has_value()) << text;
    }
}

TEST(JSONSerialization, InvalidUtf8DoesNotLoseTheRecord) {
    const json record = {{"objectId", "m1"}, {"name", "bad \xff byte"}};
    const auto back = tableWithJSONObject(JSONObjectWithTable(record));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ((*back)["objectId"], "m1");
    EXPECT_EQ((*back)["name"], "bad \xef\xbf\xbd byte");
}

}  // namespace

// JSON from outside that once broke its readers: a document nested deep enough to
// overflow the stack when copied or written, and an error code that no int holds.
#include <gtest/gtest.h>

#include <string>

#include "core/JSONSerialization.h"
#include "match/MatchState.h"
#include "match/Parse.h"
#include "platform/JsonParse.h"
#include "platform/Settings.h"
#include "support/ScriptedTransport.h"

namespace {

std::string nested(int depth) {
    return R"({"boardSize":13,"x":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

TEST(OutsideJson, NestingIsBoundedWhereverOutsideTextIsParsed) {
    const int bound = platform::maxJsonDepth;
    // The record's own object is one level, so the list may go one level less deep.
    EXPECT_FALSE(platform::parseJson(nested(bound - 1)).is_discarded());
    EXPECT_TRUE(platform::parseJson(nested(bound)).is_discarded());

    // Deep enough to overflow the stack on the way back out, had it been taken.
    const std::string deep = nested(100000);
    EXPECT_FALSE(wd::MatchState::fromJsonText(deep).has_value());
    EXPECT_TRUE(wd::MatchState::fromJsonText(nested(8)).has_value());
    EXPECT_FALSE(wd::JSONSerialization::tableWithJSONObject(deep).has_value());
    platform::Settings settings;
    EXPECT_FALSE(settings.mergeJson(deep));
    EXPECT_FALSE(settings.get("boardSize"));

    wd::testing::ScriptedTransport transport;
    wd::Parse parse(transport, wd::ParseConfig{});
    std::optional<wd::ParseResponse> got;
    const auto id = parse.getObject("Games", "g1", [&](const wd::ParseResponse& r) { got = r; });
    transport.answer(id, 200, deep);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->succeeded());
    EXPECT_FALSE(got->error.empty());
}

TEST(OutsideJson, AnErrorCodeThatNoIntHoldsIsNotWrappedIntoAnother) {
    struct Case {
        const char* body;
        int code;
    };
    // 4294967505 is 2^32 + 209: wrapped, it would read as a bad session.
    for (const Case c : {Case{R"({"code":4294967505,"error":"x"})", 400}, Case{R"({"code":-4294967087,"error":"x"})", 400},
                         Case{R"({"code":18446744073709551615,"error":"x"})", 400}, Case{R"({"code":209,"error":"x"})", 209},
                         Case{R"({"code":-1,"error":"x"})", -1}}) {
        wd::testing::ScriptedTransport transport;
        wd::Parse parse(transport, wd::ParseConfig{});
        std::optional<wd::ParseResponse> got;
        const auto id = parse.getObject("Games", "g1", [&](const wd::ParseResponse& r) { got = r; });
        transport.answer(id, 400, c.body);
        ASSERT_TRUE(got) << c.body;
        EXPECT_EQ(got->code, c.code) << c.body;
        EXPECT_EQ(got->requestType, "ERROR");
    }
}

}  // namespace

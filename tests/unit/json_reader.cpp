// The store's fast JSON reader gives what the bounded nlohmann parser gives, value and
// number kinds alike, for good text and refuses the same bad text; its fast writer gives
// nlohmann's own text byte for byte.
#include "platform/JsonReader.h"
#include "platform/JsonWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/JSONSerialization.h"
#include "platform/JsonParse.h"

using nlohmann::json;

namespace {

// The value with the kind of every number spelled out, so 5 and 5u and 5.0 differ.
std::string withKinds(const json& j) {
    // Needed because json's == treats 5, 5u and 5.0 as equal, so a reader that gave the wrong kind
    // would pass a plain comparison. Parsed text "17" becomes u17, "-17" becomes i-17 and "1.5"
    // becomes f1.5. Arrays and objects recurse, so a number deep inside is marked too.
    switch (j.type()) {
        case json::value_t::object: {
            std::string s = "{";
            for (const auto& [k, v] : j.items()) s += k + ":" + withKinds(v) + ",";
            return s + "}";
        }
        case json::value_t::array: {
            std::string s = "[";
            for (const auto& v : j) s += withKinds(v) + ",";
            return s + "]";
        }
        case json::value_t::number_integer: return "i" + j.dump();
        case json::value_t::number_unsigned: return "u" + j.dump();
        case json::value_t::number_float: return "f" + j.dump();
        default: return j.dump();
    }
}

// Depth 2 gives "[[]]". The cases below use 256 and 257 to stand on both sides of the nesting
// limit.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonReader, AgreesWithTheBoundedParserOnGoodAndBadText) {
    // The grouping into good and bad is for the reader of the test: what counts is agreement with
    // parseJson. Several cases sit on a limit: 18446744073709551615 is the largest unsigned 64-bit
    // value and the next case is one more, and -9223372036854775808 is the smallest signed one,
    // followed by one less. The strings with an explicit length hold a NUL byte, at which a plain
    // literal would be cut, leaving "{\"a\":1}" as good text.
    const std::string cases[] = {
        // Good text.
        "{}", "[]", " \t\r\n{ \"a\" : [ 1 , 2 ] }\n", "0", "-0", "17", "-17", "1.5", "-2.5e-3", "1E5", "1e+2",
        "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809",
        "1e-400", "true", "false", "null", "\"\"", R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u00e9\u20AC\ud83d\ude00")",
        R"("\u0000x")", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"", R"({"a":1,"a":2})",
        R"({"games":{"1":{"tileInfo":{"7":{"row":3,"apl":true,"loc":"board"}}}},"winners":["ann"]})",
        "\xEF\xBB\xBF{\"bom\":1}", nested(256),
        // Bad text.
        "", " ", "{", "}", "[1,]", "{\"a\":1,}", "{\"a\"}", "{a:1}", "[1 2]", "01", "-", "1.", ".5", "1e", "+1",
        "1e400", "-1e400", "tru", "nul", "True", "\"abc", "\"a\x01\"", "\"\\x\"", R"("\u12")", R"("\uD83D")",
        R"("\uD83Dx")", R"("\uDE00")", R"("\uD83D\u0041")", "\"\xff\"", "\"\xc0\xaf\"", "\"\xe0\x80\xaf\"",
        "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "\"\xc3\"", "{} x", "[1]]", "\xEF\xBB{}", nested(257),
        std::string("{\"a\":1}\0", 8), std::string("[1] \0 x", 7), std::string("[1\0]", 4),
        std::string("\"a\0\"", 4)};
    for (const std::string& text : cases) {
        const json expected = platform::parseJson(text);
        const json got = platform::readJson(text);
        // Both parsers report refused text as a discarded value, so this compares the verdicts
        // first. The contents are compared only when there is a value.
        ASSERT_EQ(got.is_discarded(), expected.is_discarded()) << text;
        if (!expected.is_discarded()) EXPECT_EQ(withKinds(got), withKinds(expected)) << text;
    }
}

TEST(JsonReader, ReadsBackAStoredMatchAsWritten) {
    // Two hundred tiles with mixed kinds: key 7, for example, gives rki 0, apl false and row -7.
    json tiles = json::object();
    for (int key = 1; key <= 200; ++key)
        tiles[std::to_string(key)] = {{"rki", key % 7}, {"apl", key % 2 == 0}, {"loc", "board"}, {"row", -key}};
    const json match = {{"objectId", "m1"}, {"ratio", 0.1}, {"games", {{"1", {{"tileInfo", tiles}}}}},
                        {"names", {"d\xc3\xa9sir\xc3\xa9", "a \"quoted\"\nline"}}};
    const std::string text = wd::JSONSerialization::JSONObjectWithTable(match);
    const auto back = wd::JSONSerialization::tableWithJSONObject(text);
    ASSERT_TRUE(back.has_value());
    // Kinds are compared with the parser's result and not with match: rki is built from a signed
    // int but reads back from text as unsigned. The comparison with match below is therefore by
    // value.
    EXPECT_EQ(withKinds(*back), withKinds(platform::parseJson(text)));
    EXPECT_EQ(*back, match);
}

TEST(JsonWriter, WritesWhatNlohmannWrites) {
    // The fourth string after the empty one has a length of 4 because it begins with a NUL byte.
    const std::string strings[] = {
        "", "plain", "a\"b\\c/d", "\b\f\n\r\t", std::string("\0\x01\x1f\x7f", 4), "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
        // Not UTF-8: a lone continuation, a cut sequence, overlong forms, a surrogate, past U+10FFFF.
        "\x80", "a\xc3", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "x\xffy\xc3\xa9"};
    // The smallest signed value is written as a subtraction because 9223372036854775808 does not
    // fit a signed 64-bit literal, and the minus sign is not part of the literal.
    std::vector<json> values = {json(), true, false, 0, -1, 17u, std::int64_t{-9223372036854775807 - 1},
                                std::uint64_t{18446744073709551615u}, 1.5, -0.0, 1e300, 0.1, json::array(),
                                json::object(), json::array({1, json::array(), json::object()})};
    for (const std::string& s : strings) {
        values.emplace_back(s);
        // The same string also serves as an object key, so escaping and replacement are checked
        // for keys as well as values.
        values.push_back(json{{s, s}, {"n", {s}}});
    }
    // The dump arguments ask for no indentation, UTF-8 left as it is, and bad bytes replaced
    // instead of an exception. The failure message turns on ASCII escapes so that odd bytes stay
    // readable in the log.
    for (const json& value : values)
        EXPECT_EQ(platform::writeJson(value), value.dump(-1, ' ', false, json::error_handler_t::replace)) << value.dump(-1, ' ', true, json::error_handler_t::replace);
}

}  // namespace

/*
 * Checks percent encoding in both directions with a table of pairs, each encoded and then decoded
 * back, and separately checks decoding of input the encoder would not produce. In the table,
 * letters, digits and underscore stay as they are, while the other bytes become a percent sign and
 * two lower-case hex digits.
 */
#include "platform/PercentEncoding.h"

#include <gtest/gtest.h>

#include <string>

using platform::percentDecode;
using platform::percentEncode;

namespace {

struct EncodingCase {
    std::string text;
    std::string encoded;
};

class PercentEncodingTable : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(PercentEncodingTable, EncodesByteForByteAndDecodesBack) {
    const auto& c = GetParam();
    EXPECT_EQ(percentEncode(c.text), c.encoded);
    EXPECT_EQ(percentDecode(c.encoded), c.text);
}

// The explicit length 3 keeps the zero byte, where a plain literal would end at "a". The last row
// is not valid UTF-8, so encoding has to work on bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PercentEncodingTable,
    ::testing::Values(EncodingCase{"", ""},
                      EncodingCase{"Azaz09_", "Azaz09_"},
                      EncodingCase{" ", "%20"},
                      EncodingCase{"\n", "%0a"},
                      EncodingCase{"/", "%2f"},
                      EncodingCase{"%", "%25"},
                      EncodingCase{"-.~*", "%2d%2e%7e%2a"},
                      EncodingCase{"\"'\\", "%22%27%5c"},
                      EncodingCase{"{\"a\": 1}", "%7b%22a%22%3a%201%7d"},
                      EncodingCase{"\xc3\xa9", "%c3%a9"},                    // é
                      EncodingCase{"\xf0\x9f\x98\x80", "%f0%9f%98%80"},      // an emoji
                      EncodingCase{std::string("a\0b", 3), "a%00b"},
                      EncodingCase{"\xff", "%ff"}));

TEST(PercentDecoding, AcceptsUpperCaseDigitsAndLeavesOtherPercentSignsAlone) {
    EXPECT_EQ(percentDecode("%2F%2f"), "//");
    EXPECT_EQ(percentDecode("100%"), "100%");
    EXPECT_EQ(percentDecode("%2"), "%2");
    // Neither sign is followed by two hex digits, so both stay.
    EXPECT_EQ(percentDecode("%zz%4"), "%zz%4");
    EXPECT_EQ(percentDecode("a b"), "a b");  // bytes that were never encoded pass through
}

}  // namespace

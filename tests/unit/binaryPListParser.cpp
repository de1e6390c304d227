/*
 * Builds binary property lists byte by byte in memory and checks what the parser makes of them. A
 * test adds objects to a PListFile, uses the returned numbers as references inside later
 * containers, and has build() put the header, offset table and trailer around them. Well-formed
 * files check how each kind of object is mapped to a value; malformed ones must give an empty
 * optional. The last test feeds in cut and randomly altered copies, where only surviving the call
 * counts.
 */
#include "core/BinaryPListParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

using wd::BinaryPListParser;
using wd::PListList;
using wd::PListMap;
using wd::PListValue;
using Bytes = std::vector<std::uint8_t>;

// Big-endian bytes of `value`, `size` bytes long.
Bytes be(std::uint64_t value, std::size_t size) {
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Shifting a 64-bit value by 64 or more is undefined, so bytes past the eighth are set to
        // zero. That is what makes sixteen-byte integers possible here. be(0x1234, 2) gives 12 34.
        out[size - 1 - i] = i < 8 ? static_cast<std::uint8_t>(value >> (8 * i)) : 0;
    }
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    // The braced list holds copies of its parts, so a caller may assign the result back to one of
    // them, as build() does with table and file.
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Assembles a file object by object: header, objects, offset table, trailer.
struct PListFile {
    // Both widths must be set before the first container is added, since refs() writes with the
    // width of that moment. be() silently drops high bytes, so one byte is enough only while
    // offsets and object numbers stay below 256.
    std::size_t offsetSize = 1;
    std::size_t refSize = 1;
    std::vector<Bytes> objects;

    std::uint64_t add(Bytes object) {
        objects.push_back(std::move(object));
        // Objects are numbered from 0 in the order they are added; this number is what arrays,
        // dictionaries and the trailer refer to.
        return objects.size() - 1;
    }

    // The marker of a string or container with its length (info 15 and an integer past 14).
    static Bytes marker(std::uint8_t kind, std::uint64_t length) {
        // The kind sits in the high four bits and the length in the low four: an ASCII string of 3
        // gives 0x53. A length of 33 becomes 5F 10 21, and 300 becomes 5F 11 01 2C. Two bytes are
        // the most written here, so lengths must stay below 65536.
        if (length < 15) return {static_cast<std::uint8_t>(kind << 4 | length)};
        if (length < 256) return {static_cast<std::uint8_t>(kind << 4 | 15), 0x10,
                                  static_cast<std::uint8_t>(length)};
        return cat({{static_cast<std::uint8_t>(kind << 4 | 15), 0x11}, be(length, 2)});
    }
    static Bytes ascii(const std::string& text) {
        return cat({marker(5, text.size()), Bytes(text.begin(), text.end())});
    }
    static Bytes integer(std::uint64_t value, std::uint8_t log2Size) {
        // The low four bits give the size as a power of two: log2Size 0 is one byte, 2 is four and
        // 4 is sixteen. integer(0x1234, 1) gives 11 12 34.
        return cat({{static_cast<std::uint8_t>(0x10 | log2Size)}, be(value, std::size_t{1} << log2Size)});
    }
    Bytes refs(std::initializer_list<std::uint64_t> numbers) const {
        Bytes out;
        for (auto n : numbers) out = cat({out, be(n, refSize)});
        return out;
    }
    Bytes array(std::initializer_list<std::uint64_t> items) const {
        return cat({marker(10, items.size()), refs(items)});
    }
    Bytes dict(std::initializer_list<std::uint64_t> keys, std::initializer_list<std::uint64_t> values) const {
        // All key references come first, then all value references. The length is taken from the
        // keys alone, so both lists must be equally long for a valid file.
        return cat({marker(13, keys.size()), refs(keys), refs(values)});
    }

    // `count` and `tableAt` override the trailer's fields when given.
    Bytes build(std::uint64_t top, std::optional<std::uint64_t> count = std::nullopt,
                std::optional<std::uint64_t> tableAt = std::nullopt) const {
        Bytes file{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        Bytes table;
        for (const auto& o : objects) {
            // The offset is taken before the object is appended, so it points at the object's
            // marker counted from the start of the file. The first one is 8, just past the header.
            table = cat({table, be(file.size(), offsetSize)});
            file = cat({file, o});
        }
        const std::uint64_t at = tableAt.value_or(file.size());
        // The trailer is 32 bytes: six zeros, the two widths, then object count, top object and
        // table position at 8 bytes each. The malformed cases patch single bytes by counting back
        // from the end, so this layout must not shift.
        file = cat({file, table, Bytes(6, 0),
                    {static_cast<std::uint8_t>(offsetSize), static_cast<std::uint8_t>(refSize)},
                    be(count.value_or(objects.size()), 8), be(top, 8), be(at, 8)});
        return file;
    }
};

std::optional<PListValue> parse(const Bytes& file) { return BinaryPListParser{}.parseBinaryPList(file); }

// std::get throws when the value is of another kind, which fails the test. The reference stays
// good only while something still owns the map, so callers keep the parsed result in a variable.
const PListMap& asMap(const PListValue& v) { return *std::get<std::shared_ptr<const PListMap>>(v); }
const PListList& asList(const PListValue& v) { return *std::get<std::shared_ptr<const PListList>>(v); }
std::string text(const PListValue& v) { return std::get<std::string>(v); }

TEST(BinaryPListParser, DictionaryWithOneStringKeyAndAOneByteInteger) {
    PListFile f;
    const auto key = f.add(PListFile::ascii("count"));
    const auto five = f.add(PListFile::integer(5, 0));
    const auto top = f.add(f.dict({key}, {five}));
    const auto result = parse(f.build(top));
    ASSERT_TRUE(result.has_value());
    const auto& map = asMap(*result);
    ASSERT_EQ(map.entries.size(), 1U);
    ASSERT_NE(map.find("count"), nullptr);
    EXPECT_EQ(std::get<std::uint32_t>(*map.find("count")), 5U);
}

TEST(BinaryPListParser, DecodesEveryKindOfAFullDictionary) {
    PListFile f;
    // The one-byte default offsets still suffice for this file: its last object, the top
    // dictionary, starts at byte 177.
    const auto kName = f.add(PListFile::ascii("name"));
    const auto vName = f.add(PListFile::ascii("Wendy"));
    const auto kShort = f.add(PListFile::ascii("short"));
    const auto vShort = f.add(PListFile::integer(0x1234, 1));
    const auto kWord = f.add(PListFile::ascii("word"));
    const auto vWord = f.add(PListFile::integer(0xDEADBEEF, 2));
    const auto kYes = f.add(PListFile::ascii("yes"));
    const auto vYes = f.add({0x09});
    const auto kNo = f.add(PListFile::ascii("no"));
    const auto vNo = f.add({0x08});
    const auto kNull = f.add(PListFile::ascii("null"));
    const auto vNull = f.add({0x00});
    const auto kFill = f.add(PListFile::ascii("fill"));
    const auto vFill = f.add({0x0F});
    const auto kReal = f.add(PListFile::ascii("real"));
    const auto vReal = f.add(cat({{0x23}, be(0x400921FB54442D18ULL, 8)}));
    const auto kDate = f.add(PListFile::ascii("date"));
    const auto vDate = f.add(cat({{0x33}, be(0, 8)}));
    const auto kData = f.add(PListFile::ascii("data"));
    const auto vData = f.add({0x42, 0xAB, 0xCD});
    const auto kSet = f.add(PListFile::ascii("set"));
    const auto vSet = f.add(cat({{0xC1}, f.refs({vYes})}));
    const auto kUid = f.add(PListFile::ascii("uid"));
    const auto vUid = f.add({0x80, 0x01});
    const auto kUtf16 = f.add(PListFile::ascii("utf16"));
    // The marker 0x62 counts two UTF-16 units, not bytes, so four bytes follow.
    const auto vUtf16 = f.add({0x62, 0x00, 0x48, 0x00, 0xE9});  // "Hé"
    const auto kList = f.add(PListFile::ascii("list"));
    const auto vList = f.add(f.array({vName, vShort, vYes}));
    const std::string longText = "a string well past fourteen bytes";
    const auto kLong = f.add(PListFile::ascii("long"));
    const auto vLong = f.add(PListFile::ascii(longText));
    const auto kInner = f.add(PListFile::ascii("inner"));
    // Reuses the key "name" and the value of "word" from the outer dictionary, so one object
    // serves under two parents.
    const auto vInner = f.add(f.dict({kName}, {vWord}));
    const auto top = f.add(f.dict(
        {kName, kShort, kWord, kYes, kNo, kNull, kFill, kReal, kDate, kData, kSet, kUid, kUtf16, kList, kLong, kInner},
        {vName, vShort, vWord, vYes, vNo, vNull, vFill, vReal, vDate, vData, vSet, vUid, vUtf16, vList, vLong, vInner}));

    const auto result = parse(f.build(top));
    ASSERT_TRUE(result.has_value());
    const auto& map = asMap(*result);
    EXPECT_EQ(map.entries.size(), 16U);
    EXPECT_EQ(text(*map.find("name")), "Wendy");
    EXPECT_EQ(std::get<std::uint32_t>(*map.find("short")), 0x1234U);
    EXPECT_EQ(std::get<std::uint32_t>(*map.find("word")), 0xDEADBEEFU);
    EXPECT_EQ(std::get<bool>(*map.find("yes")), true);
    EXPECT_EQ(std::get<bool>(*map.find("no")), false);
    // Null, fill and uid all come back as the empty alternative, so a caller cannot tell them
    // apart.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*map.find("null")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*map.find("fill")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*map.find("uid")));
    // Reals, dates, data and sets are not decoded: the result is the name of the kind, whatever
    // the content.
    EXPECT_EQ(text(*map.find("real")), "Real");
    EXPECT_EQ(text(*map.find("date")), "Date");
    EXPECT_EQ(text(*map.find("data")), "Data");
    EXPECT_EQ(text(*map.find("set")), "Set");
    // UTF-16 text is handed over as its raw big-endian bytes, without conversion. The explicit
    // length 4 is needed because the string starts with a zero byte, at which a plain literal
    // would end.
    EXPECT_EQ(text(*map.find("utf16")), std::string("\x00H\x00\xE9", 4));
    EXPECT_EQ(text(*map.find("long")), longText);
    const auto& list = asList(*map.find("list"));
    ASSERT_EQ(list.items.size(), 3U);
    EXPECT_EQ(text(list.items[0]), "Wendy");
    EXPECT_EQ(std::get<std::uint32_t>(list.items[1]), 0x1234U);
    EXPECT_EQ(std::get<bool>(list.items[2]), true);
    const auto& inner = asMap(*map.find("inner"));
    ASSERT_EQ(inner.entries.size(), 1U);
    EXPECT_EQ(std::get<std::uint32_t>(*inner.find("name")), 0xDEADBEEFU);
}

TEST(BinaryPListParser, AnObjectReferencedTwiceIsTheSameValue) {
    PListFile f;
    const auto word = f.add(PListFile::ascii("tile"));
    const auto inner = f.add(f.array({word, word}));
    const auto top = f.add(f.array({inner, inner}));
    const auto result = parse(f.build(top));
    ASSERT_TRUE(result.has_value());
    const auto& outer = asList(*result);
    ASSERT_EQ(outer.items.size(), 2U);
    // Compares the pointers, not the contents: both references must lead to one shared list, not
    // to two equal copies.
    EXPECT_EQ(std::get<std::shared_ptr<const PListList>>(outer.items[0]),
              std::get<std::shared_ptr<const PListList>>(outer.items[1]));
    const auto& list = asList(outer.items[0]);
    ASSERT_EQ(list.items.size(), 2U);
    EXPECT_EQ(text(list.items[0]), "tile");
    EXPECT_EQ(text(list.items[1]), "tile");
}

TEST(BinaryPListParser, AReferenceToAMissingObjectNumberIsNotFound) {
    PListFile f;
    const auto one = f.add(PListFile::integer(1, 0));
    // Valid numbers are 0 and 1, so 2 is the first one out of range.
    const auto top = f.add(f.array({one, 2}));  // 2 == the number of objects
    const auto result = parse(f.build(top));
    ASSERT_TRUE(result.has_value());
    const auto& list = asList(*result);
    ASSERT_EQ(list.items.size(), 2U);
    EXPECT_EQ(text(list.items[1]), "Not found!");
    // A missing top object gives the same text instead of an empty optional, so a caller sees a
    // string here and not a failure.
    EXPECT_EQ(text(*parse(f.build(7))), "Not found!");
}

TEST(BinaryPListParser, LongNumbersKeepOnlyTheirLastFourBytes) {
    PListFile f;
    // The last four bytes are 00 00 00 07, so the 5 in the upper half is lost and 7 remains.
    const auto top = f.add(PListFile::integer(0x0000000500000007ULL, 3));
    EXPECT_EQ(std::get<std::uint32_t>(*parse(f.build(top))), 7U);
    PListFile g;
    const auto big = g.add(PListFile::integer(0xFFFFFFFFFFFFFFFFULL, 4));  // sixteen bytes
    EXPECT_EQ(std::get<std::uint32_t>(*parse(g.build(big))), 0xFFFFFFFFU);
}

TEST(BinaryPListParser, WideOffsetsAndReferencesAndATwoByteExtendedLength) {
    PListFile f;
    f.offsetSize = 2;
    f.refSize = 2;
    // The string takes 4 marker and length bytes plus 300 characters from offset 8, so the array
    // starts at 312, which no longer fits a one-byte offset.
    const std::string longText(300, 'x');
    const auto s = f.add(PListFile::ascii(longText));
    const auto top = f.add(f.array({s}));
    const auto result = parse(f.build(top));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(text(asList(*result).items.at(0)), longText);
}

TEST(BinaryPListParser, ReadsAFileByItsFullPathAndGivesNothingWhenItCannot) {
    PListFile f;
    const auto top = f.add(PListFile::ascii("on disk"));
    const Bytes bytes = f.build(top);
    // The seed and the address of a local variable make a clash with another run's directory
    // unlikely.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("wd-bplist-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                      "-" + std::to_string(reinterpret_cast<std::uintptr_t>(&f)));
    std::filesystem::create_directories(dir);
    const auto file = dir / "test.plist";
    {
        // The inner block closes the stream, so the bytes are on disk before the parser opens the
        // file.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const BinaryPListParser parser;
    const auto result = parser.parseBinaryPListAtPath(file);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(text(*result), "on disk");
    EXPECT_FALSE(parser.parseBinaryPListAtPath(dir / "missing.plist").has_value());
    // A directory is a path that exists but cannot be read as a file; it must give nothing, just
    // like a missing one.
    EXPECT_FALSE(parser.parseBinaryPListAtPath(dir).has_value());
    std::filesystem::remove_all(dir);
}

// Each case is a whole file that must give nothing.
struct MalformedCase {
    const char* name;
    Bytes file;
};

std::vector<MalformedCase> malformedCases() {
    std::vector<MalformedCase> cases;
    cases.push_back({"empty file", {}});
    // One byte less than the 32-byte trailer.
    cases.push_back({"shorter than a trailer", Bytes(31, 0)});
    {
        PListFile f;
        const auto top = f.add(PListFile::ascii("abc"));
        // The whole file is only 45 bytes long, so a table at 1000 lies far outside it.
        Bytes file = f.build(top, std::nullopt, 1000);
        cases.push_back({"offset table past the end", file});
        cases.push_back({"absurd object count", f.build(top, 0xFFFFFFFFULL)});
        Bytes zeroOffsets = f.build(top, 0xFFFFFFFFULL);
        // Counting 26 back from the end lands on trailer byte 6, the offset size. With size zero
        // the table takes no bytes at all, so a check of count times size against the file length
        // would let the huge count through.
        zeroOffsets[zeroOffsets.size() - 26] = 0;
        cases.push_back({"zero offset size with a huge count", zeroOffsets});
        Bytes hugeOffsetSize = f.build(top);
        // Read as one big-endian number that ends at byte 6, the offset size becomes 0x010001, or
        // 65537.
        hugeOffsetSize[hugeOffsetSize.size() - 28] = 1;  // trailer byte 4: offset size ~ 2^16
        cases.push_back({"offset size from the reserved bytes", hugeOffsetSize});
    }
    {
        PListFile f;
        f.add(PListFile::ascii("abc"));
        Bytes file = f.build(0);
        // The byte just before the trailer is the one-byte table. 0xF0 sends object 0 to offset
        // 240 in a 45-byte file.
        file[file.size() - 33] = 0xF0;  // the only offset-table entry
        cases.push_back({"object offset past the end", file});
    }
    {
        PListFile f;
        // 0xC8 is 200, more than is left even when the table and trailer are counted in.
        const auto top = f.add({0x5F, 0x10, 0xC8, 'a', 'b'});  // claims 200 bytes
        cases.push_back({"string length past the end", f.build(top)});
    }
    {
        PListFile f;
        // The byte length is twice the character count, here 4294967294, so a signed 32-bit
        // product would overflow before any comparison with the file size.
        const auto top = f.add({0x6F, 0x12, 0x7F, 0xFF, 0xFF, 0xFF, 'a'});  // UTF-16 of 2^31 chars
        cases.push_back({"UTF-16 length past the end", f.build(top)});
    }
    {
        PListFile f;
        // After 0x5F an integer marker 0x1n must follow; 0x23 marks a real.
        const auto top = f.add({0x5F, 0x23, 0x00});  // extended length that is a real
        cases.push_back({"extended length that is not an integer", f.build(top)});
    }
    {
        PListFile f;
        const auto top = f.add({0x5F, 0x1F});  // a 32768-byte length integer
        cases.push_back({"extended length past the end", f.build(top)});
    }
    {
        PListFile f;
        const auto top = f.add({0x1F, 0x01});  // a 32768-byte integer
        cases.push_back({"integer past the end", f.build(top)});
    }
    {
        PListFile f;
        const auto top = f.add({0xAF, 0x12, 0x00, 0x10, 0x00, 0x00, 0x00});  // 2^20 references
        cases.push_back({"array references past the end", f.build(top)});
    }
    {
        PListFile f;
        // The same count as for the array, but a dictionary needs two references per entry, one
        // for the key and one for the value.
        const auto top = f.add({0xDF, 0x12, 0x00, 0x10, 0x00, 0x00, 0x00});
        cases.push_back({"dictionary references past the end", f.build(top)});
    }
    {
        PListFile f;
        // The array is itself object 0, so a reader that follows references without noting which
        // ones are still open would never return.
        const auto top = f.add(f.array({0}));
        cases.push_back({"array that holds itself", f.build(top)});
    }
    {
        PListFile f;
        const auto key = f.add(PListFile::ascii("k"));
        // dictionary 1 -> array 2 -> dictionary 1
        f.add(f.dict({key}, {2}));
        f.add(f.array({1}));
        cases.push_back({"dictionary and array that hold each other", f.build(1)});
    }
    {
        PListFile f;
        const auto inner = f.add(f.array({}));
        const auto value = f.add(PListFile::integer(1, 0));
        const auto top = f.add(f.dict({inner}, {value}));
        cases.push_back({"dictionary key that is a list", f.build(top)});
        PListFile g;
        // A null key has no text to file the entry under, so the whole file is refused, not just
        // this entry.
        const auto null = g.add({0x00});
        const auto v = g.add(PListFile::integer(1, 0));
        const auto t = g.add(g.dict({null}, {v}));
        cases.push_back({"dictionary key that is none", g.build(t)});
    }
    {
        PListFile f;
        // References of zero bytes always fit the file, so a length check alone would not stop a
        // loop over 2^31 of them.
        f.refSize = 0;
        const auto top = f.add({0xAF, 0x12, 0x7F, 0xFF, 0xFF, 0xFF});  // 2^31 zero-byte references
        cases.push_back({"zero reference size", f.build(top)});
    }
    {
        // 600 arrays, each holding the next: deeper than the reader accepts.
        PListFile f;
        f.offsetSize = 2;
        f.refSize = 2;
        // Arrays 0 to 598 each point at the next number, and the empty array added afterwards is
        // number 599. Numbers past 255 are why both widths are 2.
        for (std::uint64_t n = 0; n < 599; ++n) f.add(f.array({n + 1}));
        f.add(f.array({}));
        cases.push_back({"nesting deeper than the limit", f.build(0)});
    }
    return cases;
}

TEST(BinaryPListParser, MalformedFilesGiveNothing) {
    for (const auto& c : malformedCases()) {
        EXPECT_FALSE(parse(c.file).has_value()) << c.name;
    }
}

TEST(BinaryPListParser, DeepButReasonableNestingIsRead) {
    PListFile f;
    f.offsetSize = 2;
    f.refSize = 2;
    // 299 nested arrays with a string as object 299. Together with the 600-level case this places
    // the parser's depth limit between the two; changing the limit must keep both tests true.
    for (std::uint64_t n = 0; n < 299; ++n) f.add(f.array({n + 1}));
    f.add(PListFile::ascii("bottom"));
    auto value = parse(f.build(0));
    ASSERT_TRUE(value.has_value());
    const PListValue* v = &*value;
    // The pointer walks into structures owned by value, which therefore has to stay alive until
    // the last check.
    for (int n = 0; n < 299; ++n) v = &asList(*v).items.at(0);
    EXPECT_EQ(text(*v), "bottom");
}

// Truncated and corrupted copies of a valid file never crash, read out of bounds or hang.
TEST(BinaryPListParser, TruncatedAndCorruptedFilesAreSurvived) {
    PListFile f;
    const auto k1 = f.add(PListFile::ascii("letters"));
    const auto v1 = f.add(PListFile::ascii("a string well past fourteen bytes"));
    const auto k2 = f.add(PListFile::ascii("n"));
    const auto v2 = f.add(PListFile::integer(123456, 2));
    const auto list = f.add(f.array({v1, v2, k2}));
    const auto k3 = f.add(PListFile::ascii("list"));
    const auto top = f.add(f.dict({k1, k2, k3}, {v1, v2, list}));
    const Bytes valid = f.build(top);
    // Makes sure the starting point is valid, or the damaged copies below would prove little.
    ASSERT_TRUE(parse(valid).has_value());

    // Each cut yields a head without its full trailer and a tail that keeps its end but has lost
    // leading bytes, so the offsets in it point at the wrong places. Results are ignored, since
    // some copies may still parse.
    for (std::size_t cut = 0; cut < valid.size(); ++cut) {
        (void)parse(Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(cut)));
        (void)parse(Bytes(valid.begin() + static_cast<std::ptrdiff_t>(cut), valid.end()));
    }
    // The fixed seed repeats the same damage on each run with the same standard library, so a
    // crash can be reproduced.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> at(0, valid.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 3000; ++round) {
        Bytes copy = valid;
        // Rounds replace 1, 2, 3 or 4 bytes in turn; a byte may be hit twice or get its old value
        // back.
        for (int flips = 1 + round % 4; flips > 0; --flips) {
            copy[at(random)] = static_cast<std::uint8_t>(byte(random));
        }
        (void)parse(copy);
    }
}

}  // namespace

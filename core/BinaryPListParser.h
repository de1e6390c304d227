#pragma once
// Reads a binary property list ("bplist00") into plain values: maps, lists, texts, whole
// numbers and booleans; real, date, data and set objects become the texts "Real", "Date",
// "Data" and "Set".
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wd {

struct PListList;
struct PListMap;

// A decoded object. Whole numbers keep only their last four bytes; a UTF-16 string is its
// big-endian bytes as they stand. A container referenced twice is one shared object.
using PListValue = std::variant<std::monostate, bool, std::uint32_t, std::string,
                                std::shared_ptr<const PListList>, std::shared_ptr<const PListMap>>;
using PListKey = std::variant<bool, std::uint32_t, std::string>;

struct PListList {
    std::vector<PListValue> items;
};

struct PListMap {
    std::map<PListKey, PListValue> entries;
    // The value under a text key, or nullptr.
    [[nodiscard]] const PListValue* find(std::string_view key) const;
};

class BinaryPListParser {
public:
    // The decoded top object of the file at the full path `path`; none when the file cannot
    // be read or is malformed (trailer, offsets, lengths or references outside the file,
    // containers that contain themselves, keys that are not texts, numbers or booleans).
    [[nodiscard]] std::optional<PListValue> parseBinaryPListAtPath(
        const std::filesystem::path& path) const;
    // The same for the file's bytes.
    [[nodiscard]] std::optional<PListValue> parseBinaryPList(
        std::span<const std::uint8_t> bytes) const;
};

}  // namespace wd

/*
 * Turns loosely typed JSON values into C++ values, giving nothing where a value does not fit, and
 * remembers which keys of a record were used. RecordReader marks a key only after its value was
 * read successfully, and rest() then returns the unmarked members. It must therefore be called
 * after all the fields have been read.
 */
#include "match/JsonFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace wd::json_fields {

namespace {

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
std::optional<std::int64_t> integerFromDouble(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    const double r = std::round(d);
    // The largest 64-bit integer has no exact double and becomes 2^63, which is already out of
    // range, so the upper test must include equality. The lower limit, -2^63, is exact and
    // allowed.
    if (r < static_cast<double>(std::numeric_limits<std::int64_t>::min()) ||
        r >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return static_cast<std::int64_t>(r);
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Tries whole numbers first, since a double would lose digits above 2^53. In "12.0" the integer
// parse stops at the point, so the second parse reads 12.0 and yields 12; "12abc" fails both
// because the whole text must be used.
std::optional<std::int64_t> integerFromText(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return std::nullopt;
    // std::from_chars does not accept a leading plus sign.
    if (text.front() == '+') text.remove_prefix(1);
    std::int64_t whole = 0;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), whole);
    if (err == std::errc() && end == text.data() + text.size()) return whole;
    double d = 0;
    auto [dend, derr] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (derr == std::errc() && dend == text.data() + text.size()) return integerFromDouble(d);
    return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> readInteger(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            // A larger unsigned value would turn negative in the cast below.
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
            return static_cast<std::int64_t>(u);
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) return integerFromDouble(value.get<double>());
    if (value.is_string()) return integerFromText(value.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<int> readInt(const Json& value) {
    const auto v = readInteger(value);
    // A value such as 3000000000 fits 64 bits but not an int, so it reads as absent instead of
    // being cut.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<bool> readBool(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0.0;
    if (value.is_string()) {
        const auto t = trimmed(value.get_ref<const std::string&>());
        // The match is exact apart from surrounding blanks: "TRUE" gives nothing.
        if (t == "true" || t == "1") return true;
        if (t == "false" || t == "0") return false;
    }
    return std::nullopt;
}

std::optional<std::string> readString(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    return std::nullopt;
}

std::optional<std::vector<std::string>> readStringList(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<std::string> list;
    for (const auto& entry : value)
        if (entry.is_string()) list.push_back(entry.get<std::string>());
    return list;
}

std::optional<std::map<std::string, int>> readIntMap(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    std::map<std::string, int> map;
    for (const auto& [key, entry] : value.items())
        if (auto n = readInt(entry)) map[key] = *n;
    return map;
}

const Json& member(const Json& object, std::string_view key) {
    // Static, so the reference returned for a missing key stays valid. A reference to a found
    // member lasts only as long as the object does.
    static const Json null;
    if (!object.is_object()) return null;
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

const Json* RecordReader::objectField(std::string_view key) {
    const Json& value = member(object_, key);
    // A member of another kind is not marked, so rest() keeps it.
    if (!value.is_object()) return nullptr;
    taken_.add(key);
    return &value;
}

void RecordReader::TakenKeys::add(std::string_view key) {
    // The length must fit one byte and the entry must fit the space left. A first key "sender"
    // fills 7 bytes, one for its length and six for its text. A key that does not fit goes to
    // others_, yet a shorter one may still be packed later.
    if (key.size() <= 255 && used_ + 1 + key.size() <= packed_.size()) {
        packed_[used_] = static_cast<char>(static_cast<unsigned char>(key.size()));
        std::copy(key.begin(), key.end(), packed_.begin() + static_cast<std::ptrdiff_t>(used_ + 1));
        used_ += 1 + key.size();
    } else {
        others_.emplace_back(key);
    }
}

bool RecordReader::TakenKeys::contains(std::string_view key) const {
    for (std::size_t at = 0; at < used_;) {
        // Read as unsigned, since a length above 127 could otherwise come out negative where char
        // is signed.
        const std::size_t length = static_cast<unsigned char>(packed_[at]);
        if (std::string_view(packed_.data() + at + 1, length) == key) return true;
        at += 1 + length;
    }
    for (const auto& other : others_)
        if (other == key) return true;
    return false;
}

Json RecordReader::rest() const {
    Json extra;
    if (!object_.is_object()) return extra;
    // extra starts as null and becomes an object at the first member stored, so it stays null when
    // nothing is left.
    for (auto it = object_.begin(); it != object_.end(); ++it)
        if (!taken_.contains(it.key())) extra[it.key()] = *it;
    return extra;
}

Json stringList(const std::vector<std::string>& list) {
    // Starting from an array makes an empty list come out as [] and not null.
    Json out = Json::array();
    for (const auto& s : list) out.push_back(s);
    return out;
}

}  // namespace wd::json_fields

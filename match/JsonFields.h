#pragma once
// Lenient readers for the fields of stored records. A record may come from another
// client or an older version: numbers may be stored as text ("12"), whole numbers as
// 12.0, flags as 1 or "true". A field of the wrong kind reads as absent, never throws.
#include <array>
#include <cstdint>
#include <utility>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace wd::json_fields {

using Json = nlohmann::json;

// A whole number from a number (rounded when it has a fraction) or from numeric text.
[[nodiscard]] std::optional<std::int64_t> readInteger(const Json& value);
[[nodiscard]] std::optional<int> readInt(const Json& value);
// A flag from a boolean, a number (non-zero is true) or the texts "true"/"false"/"1"/"0".
[[nodiscard]] std::optional<bool> readBool(const Json& value);
// Text only; a number is not taken as text.
[[nodiscard]] std::optional<std::string> readString(const Json& value);
// A list of texts; entries that are not text are left out.
[[nodiscard]] std::optional<std::vector<std::string>> readStringList(const Json& value);
// A map of text → whole number; entries that are not numbers are left out.
[[nodiscard]] std::optional<std::map<std::string, int>> readIntMap(const Json& value);

// The member `key` of an object, or null when missing or when `object` is no object.
[[nodiscard]] const Json& member(const Json& object, std::string_view key);

// Reads the fields of one stored object and keeps what it did not take: every member
// that is unknown, or known but of a kind that could not be read, goes to rest() and is
// written back unchanged (a field that the record sets later overrides it).
class RecordReader {
public:
    explicit RecordReader(const Json& object) : object_(object) {}

    template <class Read>
    auto take(std::string_view key, Read read) -> decltype(read(std::declval<const Json&>())) {
        auto value = read(member(object_, key));
        if (value) taken_.add(key);
        return value;
    }
    [[nodiscard]] std::optional<int> intField(std::string_view key) { return take(key, readInt); }
    [[nodiscard]] std::optional<std::int64_t> integerField(std::string_view key) { return take(key, readInteger); }
    [[nodiscard]] std::optional<bool> boolField(std::string_view key) { return take(key, readBool); }
    [[nodiscard]] std::optional<std::string> stringField(std::string_view key) { return take(key, readString); }
    [[nodiscard]] std::optional<std::vector<std::string>> stringListField(std::string_view key) {
        return take(key, readStringList);
    }
    // An object member handed to a reader of nested records; taken when it is an object.
    [[nodiscard]] const Json* objectField(std::string_view key);

    // What was not taken, as an object; null when everything was taken (the common case,
    // which then allocates nothing).
    [[nodiscard]] Json rest() const;

private:
    // The keys taken so far, kept without allocating for the few short keys of a record:
    // each as its length in one byte and its bytes, with longer keys and overflow aside.
    class TakenKeys {
    public:
        void add(std::string_view key);
        [[nodiscard]] bool contains(std::string_view key) const;

    private:
        std::array<char, 256> packed_{};
        std::size_t used_ = 0;
        std::vector<std::string> others_;
    };

    const Json& object_;
    TakenKeys taken_;
};

// Writes `value` under `key` when it is set.
template <class T>
void putIfSet(Json& out, const char* key, const std::optional<T>& value) {
    if (value) out[key] = *value;
}

// A list written as a JSON list, empty or not (never null).
[[nodiscard]] Json stringList(const std::vector<std::string>& list);

}  // namespace wd::json_fields

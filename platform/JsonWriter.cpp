/*
 * Turns a JSON value into compact text by walking it recursively and appending to one shared
 * string. Literals, whole numbers, strings and brackets are written directly, while fractions,
 * binary and discarded values go to the library's own dump. Strings are tried on the fast path
 * first, which undoes its partial output if it meets invalid UTF-8, so the library can then write
 * the whole string.
 */
#include "platform/JsonWriter.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "platform/Utf8Sequence.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// The replace handler matters: with the default strict one, dump throws on invalid UTF-8, which is
// a case that is sent here.
std::string nlohmannText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Appends the string in quotes with nlohmann's escapes; false (appending nothing) when it
// is not valid UTF-8.
bool appendString(std::string& out, std::string_view s) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    // Remembers where the string began, so that a failure can cut off the opening quote and all
    // that followed it.
    const std::size_t start = out.size();
    out.push_back('"');
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p != end) {
        // For ab"c the run ab is copied in one append, then \" is written, and the next round
        // copies c.
        const unsigned char* run = p;
        while (p != end && *p >= 0x20 && *p != '"' && *p != '\\' && *p < 0x80) ++p;
        out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        if (p == end) break;
        const unsigned char c = *p;
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(p, end);
            if (length == 0) {
                out.resize(start);
                return false;
            }
            out.append(reinterpret_cast<const char*>(p), length);
            p += length;
            continue;
        }
        out.push_back('\\');
        switch (c) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '\b': out.push_back('b'); break;
            case '\t': out.push_back('t'); break;
            case '\n': out.push_back('n'); break;
            case '\f': out.push_back('f'); break;
            case '\r': out.push_back('r'); break;
            default:
                out.append("u00");
                out.push_back(hexDigits[c >> 4]);
                out.push_back(hexDigits[c & 0x0f]);
        }
        ++p;
    }
    out.push_back('"');
    return true;
}

void appendQuoted(std::string& out, const std::string& s) {
    if (!appendString(out, s)) out += nlohmannText(Json(s));
}

template <class Number>
void appendWhole(std::string& out, Number n) {
    // The longest 64-bit values, 18446744073709551615 and -9223372036854775808, take 20
    // characters, so to_chars cannot run out of room. It writes no terminator, hence the append up
    // to result.ptr.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, result.ptr);
}

// Each nesting level is one more call, so stack use grows with the depth of the value.
void append(std::string& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: out += "null"; return;
        case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
        case Json::value_t::number_integer: appendWhole(out, value.get<std::int64_t>()); return;
        // Kept apart from the signed case, since a value above the int64 maximum would come out
        // negative there.
        case Json::value_t::number_unsigned: appendWhole(out, value.get<std::uint64_t>()); return;
        case Json::value_t::string: appendQuoted(out, value.get_ref<const std::string&>()); return;
        case Json::value_t::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& element : value) {
                if (!first) out.push_back(',');
                first = false;
                append(out, element);
            }
            out.push_back(']');
            return;
        }
        case Json::value_t::object: {
            out.push_back('{');
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) out.push_back(',');
                first = false;
                appendQuoted(out, it.key());
                out.push_back(':');
                append(out, *it);
            }
            out.push_back('}');
            return;
        }
        case Json::value_t::number_float:
        case Json::value_t::binary:
        case Json::value_t::discarded:
            out += nlohmannText(value);
            return;
    }
}

}  // namespace

std::string writeJson(const Json& value) {
    std::string out;
    out.reserve(4096);
    append(out, value);
    return out;
}

}  // namespace platform

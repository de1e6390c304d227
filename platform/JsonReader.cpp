/*
 * Parses JSON text into an nlohmann value by recursive descent, reporting bad text by return value
 * and not by exception. readJson starts a Reader on the text; value() chooses a method by the
 * first character, and object() and array() call it again for what they hold. The methods share
 * one cursor that moves only forward: each leaves it just past what it has read, or returns false,
 * which ends the whole parse.
 */
#include "platform/JsonReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/JsonParse.h"
#include "platform/Utf8Sequence.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// Works directly on the caller's characters, which must outlive it. They need not end in a NUL, so
// each read through the cursor relies on an earlier check against end_.
class Reader {
public:
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool document(Json& out) {
        // A byte-order mark may open the text.
        if (end_ - p_ >= 3 && p_[0] == '\xEF' && p_[1] == '\xBB' && p_[2] == '\xBF') p_ += 3;
        // Exactly one value is accepted: empty text fails here, and "1 2" fails below because the
        // 2 is left over.
        if (!value(out, 0)) return false;
        skipSpace();
        // As nlohmann's reader has it, a NUL byte ends the text.
        return p_ == end_ || *p_ == '\0';
    }

private:
    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool literal(std::string_view word) {
        // The length is compared first so that a text cut short, such as "tru", is not read past
        // its end. What follows the word is left to the caller: in "truex" the x is refused there.
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    // depth: how many arrays and objects enclose the value.
    bool value(Json& out, int depth) {
        skipSpace();
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return object(out, depth);
            case '[': return array(out, depth);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = std::move(s);
                return true;
            }
            // The value is set before the word is checked; that does no harm, as a failure
            // discards the whole result.
            case 't': out = true; return literal("true");
            case 'f': out = false; return literal("false");
            case 'n': out = nullptr; return literal("null");
            default: return number(out);
        }
    }

    bool object(Json& out, int depth) {
        // The outermost value has depth 0, so 256 nested arrays or objects (depths 0 to 255) pass
        // and the 257th is refused. This also bounds the recursion of the reader itself.
        if (depth >= maxJsonDepth) return false;
        ++p_;
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        skipSpace();
        // The empty object is settled here, so the loop can insist on a key each time round, which
        // refuses the trailing comma in {"a":1,}.
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        std::string key;
        for (;;) {
            skipSpace();
            if (p_ == end_ || *p_ != '"') return false;
            // string() appends, so the buffer shared by all the members must be emptied before
            // each key.
            key.clear();
            if (!string(key)) return false;
            skipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            // The last of a repeated key holds. Keys mostly come in order (the store writes
            // them sorted), so the end is the hint: one comparison in place of a search.
            Json& slot = members.try_emplace(members.end(), key)->second;
            // For a repeated key try_emplace hands back the member already there: with
            // {"a":1,"a":2} the slot still holds 1, is emptied here and then filled with 2.
            slot = Json();
            if (!value(slot, depth + 1)) return false;
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != '}') return false;
            ++p_;
            return true;
        }
    }

    bool array(Json& out, int depth) {
        if (depth >= maxJsonDepth) return false;
        ++p_;
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        skipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            // The element is added first and parsed in place, which saves a move; the reference
            // holds because this array does not grow until value() returns. In "[1,]" the extra
            // element meets the bracket, which number() refuses.
            items.emplace_back();
            if (!value(items.back(), depth + 1)) return false;
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != ']') return false;
            ++p_;
            return true;
        }
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Four hexadecimal digits after "\u".
    bool codeUnit(std::uint32_t& unit) {
        if (end_ - p_ < 4) return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hex(p_[i]);
            if (h < 0) return false;
            // Each digit pushes the earlier ones up four bits: 00E9 goes 0, 0, 0xE, 0xE9.
            unit = unit << 4 | static_cast<std::uint32_t>(h);
        }
        p_ += 4;
        return true;
    }

    // The lead byte's top bits tell the length, and each following byte carries six bits: U+00E9
    // becomes 0xC3 0xA9. Surrogates do not get here, as escape() joins or refuses them.
    static void appendUtf8(std::string& s, std::uint32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | cp >> 6);
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | cp >> 12);
            s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | cp >> 18);
            s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool escape(std::string& s) {
        // The backslash is already consumed; the cursor stands on the character that names the
        // escape.
        if (p_ == end_) return false;
        const char c = *p_++;
        switch (c) {
            case '"': s += '"'; return true;
            case '\\': s += '\\'; return true;
            case '/': s += '/'; return true;
            case 'b': s += '\b'; return true;
            case 'f': s += '\f'; return true;
            case 'n': s += '\n'; return true;
            case 'r': s += '\r'; return true;
            case 't': s += '\t'; return true;
            case 'u': break;
            default: return false;
        }
        std::uint32_t unit = 0;
        if (!codeUnit(unit)) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a low surrogate alone
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate must be followed by a low one.
            std::uint32_t low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!codeUnit(low) || low < 0xDC00 || low > 0xDFFF) return false;
            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The largest pair gives 0x10FFFF, so four bytes are enough.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(s, unit);
        return true;
    }

    // One UTF-8 sequence of two or more bytes (see utf8SequenceLength).
    bool multiByte(std::string& s) {
        const std::size_t length = utf8SequenceLength(reinterpret_cast<const unsigned char*>(p_),
                                                      reinterpret_cast<const unsigned char*>(end_));
        // A length of 0 means no acceptable sequence starts here, and the whole text is refused
        // rather than repaired.
        if (length == 0) return false;
        s.append(p_, length);
        p_ += length;
        return true;
    }

    bool string(std::string& s) {
        ++p_;  // the opening quote
        for (;;) {
            // The plain run up to the next quote, escape, control or non-ASCII byte.
            const char* run = p_;
            while (p_ != end_) {
                // Plain char may be signed; without the cast, bytes from 0x80 up could be negative
                // and pass for control characters.
                const auto c = static_cast<unsigned char>(*p_);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++p_;
            }
            s.append(run, static_cast<std::size_t>(p_ - run));
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            // JSON wants control characters escaped, so a raw line break or NUL inside a string is
            // an error.
            if (c < 0x20) return false;
            if (c == '\\') {
                ++p_;
                if (!escape(s)) return false;
            } else if (!multiByte(s)) {
                return false;
            }
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // The first half only checks the token against JSON's grammar, which is narrower than what the
    // conversion functions take; the second half converts exactly the characters from start to p_.
    bool number(Json& out) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !digit(*p_)) return false;
        // Nothing may follow a leading zero directly: "012" stops after the 0, and the caller
        // refuses the 12 left over.
        if (*p_ == '0') ++p_;
        else
            while (p_ != end_ && digit(*p_)) ++p_;
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        // Integers keep all their digits, where a double is exact only up to 2^53. Negative ones
        // are stored signed and the others unsigned; 18446744073709551616, one past the unsigned
        // range, falls through to the double.
        if (whole) {
            if (negative) {
                std::int64_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            } else {
                std::uint64_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            }
            // Beyond 64 bits: a double, as below.
        }
        double d = 0;
        const auto r = std::from_chars(start, p_, d);
        if (r.ec == std::errc::result_out_of_range) {
            // Too small is zero or subnormal and fine; too big is refused.
            const std::string token(start, p_);
            // strtod needs a NUL at the end, hence the copy. It tells the two cases apart: 1e-400
            // comes back as zero or nearly so and is kept, 1e400 as infinity and is refused below.
            d = std::strtod(token.c_str(), nullptr);
        } else if (r.ec != std::errc() || r.ptr != p_) {
            return false;
        }
        if (!std::isfinite(d)) return false;
        out = d;
        return true;
    }

    // The next unread character; it never passes end_, which points one past the last.
    const char* p_;
    const char* end_;
};

}  // namespace

nlohmann::json readJson(std::string_view text) {
    Json out;
    Reader reader(text);
    // A failure part way leaves out half filled, so a discarded value is returned in its place;
    // callers test is_discarded().
    if (!reader.document(out)) return Json(Json::value_t::discarded);
    return out;
}

}  // namespace platform

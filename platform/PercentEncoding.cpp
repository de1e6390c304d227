#include "platform/PercentEncoding.h"

#include <array>
#include <cstring>

namespace platform {
namespace {

constexpr bool keptAsIs(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The value of each byte as a hexadecimal digit, -1 for any other byte.
constexpr auto hexDigits = [] {
    std::array<signed char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        if (c >= '0' && c <= '9') t[c] = static_cast<signed char>(c - '0');
        else if (c >= 'a' && c <= 'f') t[c] = static_cast<signed char>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') t[c] = static_cast<signed char>(c - 'A' + 10);
        else t[c] = -1;
    }
    return t;
}();

int hexValue(char c) { return hexDigits[static_cast<unsigned char>(c)]; }

// What each byte becomes, padded to four bytes, and how many bytes that is: the byte
// itself, or '%' and two lowercase hexadecimal digits.
struct Encoded {
    std::array<std::array<char, 4>, 256> text{};
    std::array<unsigned char, 256> length{};
};
constexpr Encoded encodedBytes = [] {
    constexpr char digits[] = "0123456789abcdef";
    Encoded e;
    for (int c = 0; c < 256; ++c) {
        if (keptAsIs(static_cast<unsigned char>(c))) {
            e.text[c] = {static_cast<char>(c), 0, 0, 0};
            e.length[c] = 1;
        } else {
            e.text[c] = {'%', digits[c >> 4], digits[c & 0x0f], 0};
            e.length[c] = 3;
        }
    }
    return e;
}();

}  // namespace

std::string percentEncode(std::string_view text) {
    // Written through a pointer into a buffer sized for the worst case (and a byte more, as
    // each byte's text is stored four bytes at a time), then cut to length; no branch per byte.
    std::string out(text.size() * 3 + 1, '\0');
    char* o = out.data();
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        std::memcpy(o, encodedBytes.text[c].data(), 4);  // the bytes beyond its length are overwritten next
        o += encodedBytes.length[c];
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::string percentDecode(std::string_view text) {
    std::string out(text.size(), '\0');
    char* o = out.data();
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        if (*p == '%' && end - p > 2) {
            const int hi = hexValue(p[1]);
            const int lo = hexValue(p[2]);
            if (hi >= 0 && lo >= 0) {
                *o++ = static_cast<char>((hi << 4) | lo);
                p += 3;
                continue;
            }
        }
        *o++ = *p++;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

}  // namespace platform

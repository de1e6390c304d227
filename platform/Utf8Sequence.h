#pragma once
// The length of one well-formed UTF-8 sequence, for the JSON reader and writer.
#include <cstddef>

namespace platform {

// The length of the well-formed UTF-8 sequence of two or more bytes at p, checked as
// RFC 3629 has it (no overlong forms, no surrogates, nothing past U+10FFFF), or 0 when
// there is none before end.
inline std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char b0 = *p;
    std::size_t more = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) more = 1;
    else if (b0 == 0xE0) more = 2, lo = 0xA0;
    else if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) more = 2;
    else if (b0 == 0xED) more = 2, hi = 0x9F;
    else if (b0 == 0xF0) more = 3, lo = 0x90;
    else if (b0 >= 0xF1 && b0 <= 0xF3) more = 3;
    else if (b0 == 0xF4) more = 3, hi = 0x8F;
    else return 0;
    if (static_cast<std::size_t>(end - p) <= more) return 0;
    for (std::size_t i = 1; i <= more; ++i)
        if (p[i] < (i == 1 ? lo : 0x80) || p[i] > (i == 1 ? hi : 0xBF)) return 0;
    return more + 1;
}

}  // namespace platform

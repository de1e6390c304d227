#include "core/Utf8.h"

namespace wd {
namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

bool isUtf8Boundary(std::string_view text, std::size_t pos) {
    return pos >= text.size() || !isContinuation(text[pos]);
}

std::string utf8Prefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // A character is at most four bytes: step back over at most three continuation bytes;
    // beyond that the text is not UTF-8 and the byte cut stands.
    std::size_t cut = maxBytes;
    for (int back = 0; back < 3 && cut > 0 && isContinuation(text[cut]); ++back) --cut;
    if (isContinuation(text[cut])) cut = maxBytes;
    return std::string(text.substr(0, cut));
}

}  // namespace wd

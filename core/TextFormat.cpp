/*
 * Copies the pattern in one pass from left to right, using up the arguments in order.
 */
#include "core/TextFormat.h"

namespace wd {

std::string formatText(std::string_view pattern, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(pattern.size());
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A "%" at the very end is copied as it is; testing for it here keeps pattern[i + 1] in
        // range.
        if (c != '%' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        const char d = pattern[i + 1];
        if (d == 's') {
            if (next != args.end()) out += (next++)->text();
            ++i;
        } else if (d == '%') {
            out += '%';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace wd

#pragma once
// Byte limits on UTF-8 text that never split a character.
#include <cstddef>
#include <string>
#include <string_view>

namespace wd {

// The longest leading part of `text` of at most `maxBytes` bytes that ends on a character
// boundary (a cut that would fall inside a character falls before it).
[[nodiscard]] std::string utf8Prefix(std::string_view text, std::size_t maxBytes);

// True when byte `pos` of `text` starts a character (or is the end of the text).
[[nodiscard]] bool isUtf8Boundary(std::string_view text, std::size_t pos);

}  // namespace wd

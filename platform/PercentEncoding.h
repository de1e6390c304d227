#pragma once
// Percent-encoding of text, byte by byte: every byte other than the ASCII letters, the
// digits and "_" becomes "%" and two lower-case hexadecimal digits (a space is %20, a
// line break %0a, a slash %2f). The local store's pass-and-play matches use this form.
#include <string>
#include <string_view>

namespace platform {

[[nodiscard]] std::string percentEncode(std::string_view text);
// Turns every "%" followed by two hexadecimal digits (either case) back into its byte;
// anything else, a lone "%" too, stays as it is.
[[nodiscard]] std::string percentDecode(std::string_view text);

}  // namespace platform

#pragma once
// A fast reader of JSON text into nlohmann::json, for the big records the local store reads
// back at every move (a four-player match is some 55 KB of compact text). It walks the text
// with a pointer and builds the value directly, at about three times the speed of
// nlohmann's own parser, and gives exactly what parseJson (platform/JsonParse.h) gives:
// the same value with the same number kinds (a whole number without sign is unsigned, with
// a minus sign signed, beyond 64 bits or with a fraction or exponent a double), the last of
// a repeated key, and a discarded value for text that is not JSON (bad UTF-8, a control
// character or a lone surrogate in a string, a number too big for a double, trailing text)
// or that nests deeper than maxJsonDepth.
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

[[nodiscard]] nlohmann::json readJson(std::string_view text);

}  // namespace platform

#pragma once
// A record as JSON text and back, for the matches kept in the local store.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace wd::JSONSerialization {

// The record as compact JSON text (no whitespace between tokens: a stored match is a third
// of its indented size). Text that is not valid UTF-8 has its bad bytes replaced (U+FFFD)
// rather than failing the whole record.
[[nodiscard]] std::string JSONObjectWithTable(const nlohmann::json& record);
// The record, or none when the text does not parse. Whitespace between tokens is skipped,
// so the indented text that earlier versions stored reads as before.
[[nodiscard]] std::optional<nlohmann::json> tableWithJSONObject(std::string_view text);

}  // namespace wd::JSONSerialization

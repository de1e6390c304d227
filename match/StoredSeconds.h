#pragma once
// A Unix second kept as text in the user defaults (the time stamps of the fetch, the badge
// and the expiry check); none when missing or not a whole number.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

namespace wd {

[[nodiscard]] inline std::optional<std::int64_t> storedSecond(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

}  // namespace wd

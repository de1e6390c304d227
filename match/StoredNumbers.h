#pragma once
// A whole number kept as text in the local store (the time stamps of the user defaults, a
// match row's game number); none when missing or not a whole number.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

namespace wd {

[[nodiscard]] inline std::optional<std::int64_t> storedNumber(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

}  // namespace wd

#pragma once
// Bit operations on 32-bit whole numbers; a shift by 32 or more places gives 0.
#include <cstdint>

namespace wd::bit32 {

[[nodiscard]] constexpr std::uint32_t lshift(std::uint32_t value, std::uint64_t places) {
    return places >= 32 ? 0U : static_cast<std::uint32_t>(value << places);
}

[[nodiscard]] constexpr std::uint32_t rshift(std::uint32_t value, std::uint64_t places) {
    return places >= 32 ? 0U : value >> places;
}

[[nodiscard]] constexpr std::uint32_t band(std::uint32_t a, std::uint32_t b) { return a & b; }

}  // namespace wd::bit32

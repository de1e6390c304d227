/*
 * Checks the 32-bit shift and AND helpers against fixed results, above all at the edges of the
 * word.
 */
#include "core/Bit32.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace wd::bit32;

struct ShiftCase {
    std::uint32_t value;
    // Counts of 32 and more are legal input here, although C++ leaves such a shift of a 32-bit
    // value undefined; the helpers must therefore catch them before shifting.
    std::uint64_t places;
    std::uint32_t left;
    std::uint32_t right;
};

TEST(Bit32, ShiftsOfThirtyTwoOrMorePlacesGiveZero) {
    const ShiftCase cases[] = {
        {1, 0, 1, 1},
        {1, 31, 0x80000000U, 0},
        {0xFF, 24, 0xFF000000U, 0},
        {0x80000000U, 31, 0, 1},
        {0xFFFFFFFFU, 32, 0, 0},
        {0xFFFFFFFFU, 40, 0, 0},
        {0x12345678U, 8, 0x34567800U, 0x00123456U},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lshift(c.value, c.places), c.left) << c.value << " << " << c.places;
        EXPECT_EQ(rshift(c.value, c.places), c.right) << c.value << " >> " << c.places;
    }
}

TEST(Bit32, AndKeepsTheCommonBits) {
    EXPECT_EQ(band(0xD5, 0x0F), 0x05U);
    EXPECT_EQ(band(0xFFFFFFFFU, 0x80000001U), 0x80000001U);
}

}  // namespace

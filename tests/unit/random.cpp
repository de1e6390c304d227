/*
 * Checks that equal seeds give equal sequences, also after reseeding, and that integer draws
 * include both bounds in either order.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.uniformInt(1, 100), b.uniformInt(1, 100));
    a.seed(7);
    b.seed(7);
    EXPECT_EQ(a.uniform(), b.uniform());
}

TEST(Random, BoundsAreInclusiveAndMayBeSwapped) {
    Random r(1);
    bool sawLo = false, sawHi = false;
    // A thousand draws over three values make missing an end practically impossible, and the fixed
    // seed makes the result repeatable.
    for (int i = 0; i < 1000; ++i) {
        const int v = r.uniformInt(5, 3);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 5);
        sawLo = sawLo || v == 3;
        sawHi = sawHi || v == 5;
        const double u = r.uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
    EXPECT_TRUE(sawLo && sawHi);
    EXPECT_EQ(r.uniformInt(4, 4), 4);
}

}  // namespace

/*
 * Checks ease(), which maps a time from 0 to 1 to a progress value, for the curves of the Easing
 * enum. Rules shared by all curves run over one list, while the midpoint, overshoot and
 * steady-rise rules run over the curves they fit. Failures print the enum's number to tell which
 * curve broke.
 */
#include "platform/Easing.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace {

// A curve added to the enum is covered by the start and end checks only once it is listed here.
constexpr Easing all[] = {
    Easing::linear,     Easing::inQuad,    Easing::outQuad,     Easing::inOutQuad,
    Easing::inCubic,    Easing::outCubic,  Easing::inOutCubic,  Easing::inQuart,
    Easing::outQuart,   Easing::inOutQuart, Easing::inExpo,     Easing::outExpo,
    Easing::inOutExpo,  Easing::inSine,    Easing::outSine,     Easing::inOutSine,
    Easing::inBack,     Easing::outBack,   Easing::inOutBack,   Easing::inElastic,
    Easing::outElastic, Easing::inOutElastic, Easing::inBounce, Easing::outBounce,
    Easing::inOutBounce,
};

// Samples 1001 evenly spaced times. The search starts from 0, so dips below zero don't show in the
// result.
double peak(Easing e) {
    double top = 0;
    for (int i = 0; i <= 1000; ++i) top = std::max(top, ease(e, i / 1000.0));
    return top;
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Easing e : all) {
        EXPECT_EQ(ease(e, 0.0), 0.0) << static_cast<int>(e);
        EXPECT_EQ(ease(e, 1.0), 1.0) << static_cast<int>(e);
        // Close to the ends the formula itself must come near the exact end values, which rules
        // out a visible jump. The tolerance leaves room for curves that only approach 0 or 1.
        EXPECT_NEAR(ease(e, 1e-9), 0.0, 2e-3) << static_cast<int>(e);
        EXPECT_NEAR(ease(e, 1 - 1e-9), 1.0, 2e-3) << static_cast<int>(e);
    }
}

TEST(Easing, InOutCurvesPassTheMiddle) {
    for (Easing e : {Easing::inOutQuad, Easing::inOutCubic, Easing::inOutQuart, Easing::inOutExpo,
                     Easing::inOutSine, Easing::inOutBack, Easing::inOutElastic,
                     Easing::inOutBounce}) {
        EXPECT_NEAR(ease(e, 0.5), 0.5, 1e-9) << static_cast<int>(e);
    }
}

TEST(Easing, TimeOutsideTheRangeIsClamped) {
    EXPECT_EQ(ease(Easing::outBack, -1.0), 0.0);
    EXPECT_EQ(ease(Easing::outBack, 2.0), 1.0);
}

TEST(Easing, SpringOvershootsThenSettles) {
    EXPECT_EQ(Easing::spring, Easing::outBack);
    EXPECT_GT(peak(Easing::spring), 1.05);
    EXPECT_GT(peak(Easing::outElastic), 1.05);
    // The counterpart at the start: this curve first backs away below zero.
    EXPECT_LT(ease(Easing::inBack, 0.3), 0.0);
}

TEST(Easing, PlainCurvesStayWithinRangeAndRise) {
    for (Easing e : {Easing::linear, Easing::inQuad, Easing::outQuad, Easing::inOutCubic,
                     Easing::outExpo, Easing::inOutSine}) {
        double last = 0;
        for (int i = 0; i <= 100; ++i) {
            const double v = ease(e, i / 100.0);
            // Each sample may fall short of the one before only by rounding error.
            EXPECT_GE(v, last - 1e-12) << static_cast<int>(e);
            EXPECT_LE(v, 1.0 + 1e-12) << static_cast<int>(e);
            last = v;
        }
    }
    EXPECT_LT(ease(Easing::inQuad, 0.5), 0.5);
    EXPECT_GT(ease(Easing::outQuad, 0.5), 0.5);
}

}  // namespace

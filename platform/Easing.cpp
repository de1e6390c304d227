/*
 * Turns an elapsed fraction into progress, with one formula per family of curves. ease() settles
 * both ends itself and then picks the curve. Mostly the in form is written out, and outOf() and
 * inOutOf() derive the others by mirroring it; for the bounce the out form is written out and the
 * in form derived. All of it is pure functions without shared state.
 */
#include "platform/Easing.h"

#include <cmath>
#include <numbers>

namespace platform {
namespace {

constexpr double backOvershoot = 1.70158;
constexpr double elasticPeriod = 0.3;

// Four parabolas that meet at 1: at t = 1/2.75 the first gives 7.5625 / 7.5625 = 1 and the second
// 0.25 + 0.75 = 1.
double outBounce(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5 / d; return n * t * t + 0.75; }
    if (t < 2.5 / d) { t -= 2.25 / d; return n * t * t + 0.9375; }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

double inElastic(double t, double period) {
    if (t <= 0 || t >= 1) return t;
    // A quarter period of shift makes the sine -1 at t = 1, so the curve arrives at 1.
    const double s = period / 4;
    return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - s) * 2 * std::numbers::pi / period);
}

// Builds the out and in-out forms from an in curve.
template <class In>
double outOf(In in, double t) { return 1 - in(1 - t); }
template <class In>
double inOutOf(In in, double t) {
    // Both halves meet at 0.5, since in(1) is 1. With inQuad, t = 0.25 gives 0.25 / 2 = 0.125.
    return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

double inQuad(double t) { return t * t; }
double inCubic(double t) { return t * t * t; }
double inQuart(double t) { return t * t * t * t; }
// The bare formula gives 2^-10 at 0, hence the separate case.
double inExpo(double t) { return t <= 0 ? 0 : std::pow(2, 10 * (t - 1)); }
double inSine(double t) { return 1 - std::cos(t * std::numbers::pi / 2); }
double inBack(double t) { return t * t * ((backOvershoot + 1) * t - backOvershoot); }
double inBackStrong(double t) {
    constexpr double s = backOvershoot * 1.525;
    return t * t * ((s + 1) * t - s);
}
double inElasticStd(double t) { return inElastic(t, elasticPeriod); }
double inElasticWide(double t) { return inElastic(t, elasticPeriod * 1.5); }
double inBounce(double t) { return 1 - outBounce(1 - t); }

}  // namespace

double ease(Easing easing, double t) {
    if (!(t > 0)) return 0;  // also NaN
    if (t >= 1) return 1;
    // spring has the same value as outBack, so a case of its own would be a duplicate label.
    switch (easing) {
        case Easing::linear: return t;
        case Easing::inQuad: return inQuad(t);
        case Easing::outQuad: return outOf(inQuad, t);
        case Easing::inOutQuad: return inOutOf(inQuad, t);
        case Easing::inCubic: return inCubic(t);
        case Easing::outCubic: return outOf(inCubic, t);
        case Easing::inOutCubic: return inOutOf(inCubic, t);
        case Easing::inQuart: return inQuart(t);
        case Easing::outQuart: return outOf(inQuart, t);
        case Easing::inOutQuart: return inOutOf(inQuart, t);
        case Easing::inExpo: return inExpo(t);
        case Easing::outExpo: return outOf(inExpo, t);
        case Easing::inOutExpo: return inOutOf(inExpo, t);
        case Easing::inSine: return inSine(t);
        case Easing::outSine: return outOf(inSine, t);
        case Easing::inOutSine: return inOutOf(inSine, t);
        case Easing::inBack: return inBack(t);
        case Easing::outBack: return outOf(inBack, t);
        case Easing::inOutBack: return inOutOf(inBackStrong, t);
        case Easing::inElastic: return inElasticStd(t);
        case Easing::outElastic: return outOf(inElasticStd, t);
        case Easing::inOutElastic: return inOutOf(inElasticWide, t);
        case Easing::inBounce: return inBounce(t);
        case Easing::outBounce: return outBounce(t);
        case Easing::inOutBounce: return inOutOf(inBounce, t);
    }
    // Reached only by a value outside the enum, which then runs as linear.
    return t;
}

}  // namespace platform

#pragma once
// Easing curves: map the elapsed fraction of a transition to its progress.
namespace platform {

enum class Easing {
    linear,
    inQuad, outQuad, inOutQuad,
    inCubic, outCubic, inOutCubic,
    inQuart, outQuart, inOutQuart,
    inExpo, outExpo, inOutExpo,
    inSine, outSine, inOutSine,
    inBack, outBack, inOutBack,
    inElastic, outElastic, inOutElastic,
    inBounce, outBounce, inOutBounce,
    spring = outBack,  // overshoots the end, then settles on it
};

// Progress for t in 0..1 (t outside is clamped): exactly 0 at 0 and 1 at 1 for every
// curve; between them back and elastic curves leave 0..1.
[[nodiscard]] double ease(Easing easing, double t);

}  // namespace platform

/*
 * Computes easing curves as stateless float functions and turns a stored type number, or an
 * AnimationCurve, into a callable. RawFromType looks the number up in a table, and
 * FromInterpolationFunctionType wraps the pointer it finds; CustomInterpolationFunction bypasses
 * the table. The in-out forms other than sine double t to u, then run an in shape while u is below
 * 1 and an out shape after it, so the halves meet at 0.5. Nothing here clamps t.
 */
#include "ui/InterpolationFunctions.h"

#include <array>
#include <cmath>

namespace {

// Derived constants, written as the 32-bit values of their expressions.
constexpr float BACK_S = InterpolationFunctions::backOvershoot;             // 1.70158
constexpr float BACK_S1 = BACK_S + 1.0f;                                    // 2.70158
// The in-out back curve overshoots more than the single ones, 2.5949094 against 1.70158. This
// value and the next are typed in, so a change of backOvershoot must be carried into both by hand.
constexpr float BACK_S2 = 2.5949094f;                                       // s * 1.525
constexpr float BACK_S21 = 3.5949094f;                                      // s * 1.525 + 1
constexpr float ELASTIC_W = 20.420353f;                                     // 13 * pi / 2
constexpr float B1 = 1.0f / 2.75f, B2 = 2.0f / 2.75f, B3 = 2.5f / 2.75f;    // landings
constexpr float O1 = 1.5f / 2.75f, O2 = 2.25f / 2.75f, O3 = 2.625f / 2.75f; // bounce centres
// Equal to 2.75 squared, so the arcs of the bounce reach 1 at the landings: t = 1 / 2.75 gives
// 7.5625 / 7.5625.
constexpr float BOUNCE_K = 7.5625f;

} // namespace

float InterpolationFunctions::Linear(float t) { return t; }
float InterpolationFunctions::EaseInQuad(float t) { return t * t; }
float InterpolationFunctions::EaseOutQuad(float t) { return -(t - 2.0f) * t; }
float InterpolationFunctions::EaseInOutQuad(float t) {
    float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u;
    return -0.5f * ((u - 1.0f) * (u - 3.0f) - 1.0f);
}
float InterpolationFunctions::EaseInCubic(float t) { return t * t * t; }
float InterpolationFunctions::EaseOutCubic(float t) {
    float v = t - 1.0f;
    return v * v * v + 1.0f;
}
float InterpolationFunctions::EaseInOutCubic(float t) {
    float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u * u;
    float v = u - 2.0f;
    return 0.5f * (v * v * v + 2.0f);
}
float InterpolationFunctions::EaseInQuart(float t) { return t * t * t * t; }
float InterpolationFunctions::EaseOutQuart(float t) {
    float v = t - 1.0f;
    // An even power loses the sign of v, so it is taken away from 1, where cubic and quint add to
    // 1: t = 0.5 gives 1 - 0.0625 = 0.9375.
    return -(v * v * v * v - 1.0f);
}
float InterpolationFunctions::EaseInOutQuart(float t) {
    float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u * u * u;
    float v = u - 2.0f;
    return -0.5f * (v * v * v * v - 2.0f);
}
float InterpolationFunctions::EaseInQuint(float t) { return t * t * t * t * t; }
float InterpolationFunctions::EaseOutQuint(float t) {
    float v = t - 1.0f;
    return v * v * v * v * v + 1.0f;
}
float InterpolationFunctions::EaseInOutQuint(float t) {
    float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u * u * u * u;
    float v = u - 2.0f;
    return 0.5f * (v * v * v * v * v + 2.0f);
}
float InterpolationFunctions::EaseInSine(float t) { return 1.0f - std::cos(t * PI_2); }
float InterpolationFunctions::EaseOutSine(float t) { return std::sin(t * PI_2); }
float InterpolationFunctions::EaseInOutSine(float t) { return -0.5f * (std::cos(PI * t) - 1.0f); }
float InterpolationFunctions::EaseInExpo(float t) {
    // The plain formula would start at 2^-10, not at rest.
    if (t == 0.0f) return 0.0f;
    return std::exp2(10.0f * (t - 1.0f));
}
float InterpolationFunctions::EaseOutExpo(float t) {
    // The formula below would end at 1 - 2^-10, about 0.999, just short of the target.
    if (t == 1.0f) return 1.0f;
    return 1.0f - std::exp2(-10.0f * t);
}
float InterpolationFunctions::EaseInOutExpo(float t) {
    if (t == 0.0f || t == 1.0f) return t;
    float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * std::exp2(10.0f * (u - 1.0f));
    return 0.5f * (2.0f - std::exp2(-10.0f * (u - 1.0f)));
}
// Needs t within -1..1; beyond that the root's argument is negative and the result is NaN.
float InterpolationFunctions::EaseInCirc(float t) { return -(std::sqrt(1.0f - t * t) - 1.0f); }
float InterpolationFunctions::EaseOutCirc(float t) {
    float v = t - 1.0f;
    return std::sqrt(1.0f - v * v);
}
float InterpolationFunctions::EaseInOutCirc(float t) {
    float u = 2.0f * t;
    if (u < 1.0f) return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
    float v = u - 2.0f;
    return 0.5f * (std::sqrt(1.0f - v * v) + 1.0f);
}
// Negative while t is between 0 and BACK_S / BACK_S1, about 0.63: t = 0.5 gives 0.25 * (1.35079 -
// 1.70158), about -0.088.
float InterpolationFunctions::EaseInBack(float t) { return t * t * (BACK_S1 * t - BACK_S); }
float InterpolationFunctions::EaseOutBack(float t) {
    float v = t - 1.0f;
    return v * v * (BACK_S1 * v + BACK_S) + 1.0f;
}
float InterpolationFunctions::EaseInOutBack(float t) {
    float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u * (BACK_S21 * u - BACK_S2);
    float v = u - 2.0f;
    return 0.5f * v * v * (BACK_S21 * v + BACK_S2) + 1.0f;
}
float InterpolationFunctions::EaseInElastic(float t) {
    // The power swells the wave from 2^-10 to full height. The sine is 0 at t = 0, so the start
    // needs no special case, and 1 at t = 1, because 13 * pi / 2 is three turns and a quarter.
    return std::exp2(10.0f * (t - 1.0f)) * std::sin(ELASTIC_W * t);
}
float InterpolationFunctions::EaseOutElastic(float t) {
    return std::exp2(-10.0f * t) * std::sin(-ELASTIC_W * (t + 1.0f)) + 1.0f;
}
float InterpolationFunctions::EaseInOutElastic(float t) {
    float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * std::exp2(10.0f * (u - 1.0f)) * std::sin(ELASTIC_W * u);
    return 0.5f * std::exp2(-10.0f * (u - 1.0f)) * std::sin(-ELASTIC_W * u) + 1.0f;
}
float InterpolationFunctions::EaseInBounce(float t) { return 1.0f - EaseOutBounce(1.0f - t); }
float InterpolationFunctions::EaseOutBounce(float t) {
    // The tests must stay in rising order, as each branch relies on the earlier ones having
    // failed. For t = 0.5 the second arc applies: v is about -0.045, which gives 0.0156 + 0.75 =
    // 0.7656.
    if (t < B1) return BOUNCE_K * t * t;
    if (t < B2) {
        float v = t - O1;
        return BOUNCE_K * v * v + 0.75f;
    }
    if (t < B3) {
        float v = t - O2;
        return BOUNCE_K * v * v + 0.9375f;
    }
    float v = t - O3;
    return BOUNCE_K * v * v + 0.984375f;
}
float InterpolationFunctions::EaseInOutBounce(float t) {
    float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * (1.0f - EaseOutBounce(1.0f - u));
    return 0.5f * EaseOutBounce(u - 1.0f) + 0.5f;
}

InterpolationFunctions::RawFunction
InterpolationFunctions::RawFromType(InterpolationFunctionType type) {
    // Indexed by the enum's number, so the order must match InterpolationFunctionType entry by
    // entry: 16 is EaseInExpo in both. With too few entries, the last places would hold null
    // pointers.
    static constexpr std::array<RawFunction, TYPE_COUNT> TABLE = {
        &Linear,         &EaseInQuad,     &EaseOutQuad,      &EaseInOutQuad, &EaseInCubic,
        &EaseOutCubic,   &EaseInOutCubic, &EaseInQuart,      &EaseOutQuart,  &EaseInOutQuart,
        &EaseInQuint,    &EaseOutQuint,   &EaseInOutQuint,   &EaseInSine,    &EaseOutSine,
        &EaseInOutSine,  &EaseInExpo,     &EaseOutExpo,      &EaseInOutExpo, &EaseInCirc,
        &EaseOutCirc,    &EaseInOutCirc,  &EaseInBack,       &EaseOutBack,   &EaseInOutBack,
        &EaseInElastic,  &EaseOutElastic, &EaseInOutElastic, &EaseInBounce,  &EaseOutBounce,
        &EaseInOutBounce};
    auto index = static_cast<int32_t>(type);
    // Tested while still signed, because a negative number would turn into a huge index as size_t.
    if (index < 0 || index >= TYPE_COUNT) return &Linear;
    return TABLE[static_cast<size_t>(index)];
}

InterpolationFunctions::InterpolationFunction
InterpolationFunctions::FromInterpolationFunctionType(InterpolationFunctionType type) {
    return InterpolationFunction(RawFromType(type));
}

InterpolationFunctions::InterpolationFunction InterpolationFunctions::CustomInterpolationFunction(
    std::shared_ptr<const engine::AnimationCurve> curve) {
    return engine::AnimationCurve::AsEasing(std::move(curve));
}

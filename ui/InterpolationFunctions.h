#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/AnimationCurve.h"

// Easing functions: each maps travel progress t (normally 0..1) to a blend factor that starts at
// 0 and ends at 1, possibly leaving 0..1 on the way (back, elastic). All arithmetic is in 32-bit
// floats so that values match what the game's data was tuned against.
class InterpolationFunctions {
public:
    using InterpolationFunction = std::function<float(float)>;

    // Editor data stores these numbers: never reorder.
    enum class InterpolationFunctionType : int32_t {
        Linear = 0,
        EaseInQuad,
        EaseOutQuad,
        EaseInOutQuad,
        EaseInCubic,
        EaseOutCubic,
        EaseInOutCubic,
        EaseInQuart,
        EaseOutQuart,
        EaseInOutQuart,
        EaseInQuint,
        EaseOutQuint,
        EaseInOutQuint,
        EaseInSine,
        EaseOutSine,
        EaseInOutSine,
        EaseInExpo,
        EaseOutExpo,
        EaseInOutExpo,
        EaseInCirc,
        EaseOutCirc,
        EaseInOutCirc,
        EaseInBack,
        EaseOutBack,
        EaseInOutBack,
        EaseInElastic,
        EaseOutElastic,
        EaseInOutElastic,
        EaseInBounce,
        EaseOutBounce,
        EaseInOutBounce,
    };
    static constexpr int32_t TYPE_COUNT = 31;

    static constexpr float PI = 3.1415927f;
    static constexpr float PI_2 = 1.5707964f;
    static constexpr float elasticFreq = 13.0f;
    static constexpr float backOvershoot = 1.70158f;

    static float Linear(float t);
    static float EaseInQuad(float t);
    static float EaseOutQuad(float t);
    static float EaseInOutQuad(float t);
    static float EaseInCubic(float t);
    static float EaseOutCubic(float t);
    static float EaseInOutCubic(float t);
    static float EaseInQuart(float t);
    static float EaseOutQuart(float t);
    static float EaseInOutQuart(float t);
    static float EaseInQuint(float t);
    static float EaseOutQuint(float t);
    static float EaseInOutQuint(float t);
    static float EaseInSine(float t);
    static float EaseOutSine(float t);
    static float EaseInOutSine(float t);
    static float EaseInExpo(float t);
    static float EaseOutExpo(float t);
    static float EaseInOutExpo(float t);
    static float EaseInCirc(float t);
    static float EaseOutCirc(float t);
    static float EaseInOutCirc(float t);
    static float EaseInBack(float t);
    static float EaseOutBack(float t);
    static float EaseInOutBack(float t);
    static float EaseInElastic(float t);
    static float EaseOutElastic(float t);
    static float EaseInOutElastic(float t);
    static float EaseInBounce(float t);
    static float EaseOutBounce(float t);
    static float EaseInOutBounce(float t);

    // The plain function of a type; anything outside the enumeration eases linearly.
    using RawFunction = float (*)(float);
    static RawFunction RawFromType(InterpolationFunctionType type);

    // A new function object per call (editor components each keep their own).
    static InterpolationFunction FromInterpolationFunctionType(InterpolationFunctionType type);
    // Reads the shared curve on every call, so later edits of the curve show.
    static InterpolationFunction
    CustomInterpolationFunction(std::shared_ptr<const engine::AnimationCurve> curve);
};

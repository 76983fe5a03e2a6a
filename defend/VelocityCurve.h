#pragma once

#include "engine/AnimationCurve.h"
#include "engine/Math.h"

// A velocity along one axis over a run: range.x + range.y × curve(progress).
struct VelocityCurve {
    engine::Vector2 range{0, 1};
    engine::AnimationCurve curve = engine::AnimationCurve::Default();

    float Evaluate(float progress) const { return range.x + range.y * curve.Evaluate(progress); }
};

#pragma once

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"

// A randomised, repeating scale pulse for decorations: each pulse draws its delay, length and
// pair of scales afresh.
class SimpleRndScaleInterpolator final : public engine::Component {
public:
    float minDelay = 0, maxDelay = 0;
    float minDuration = 1, maxDuration = 1;
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float minFromFactor = 1, maxFromFactor = 1;
    float minToFactor = 1, maxToFactor = 1;
    engine::Vector3 fromScale = engine::Vector3::one(), toScale = engine::Vector3::one();
    bool realTime = false;
    bool loop = true;

    float delay = 0;
    engine::Vector3 from, to;
    float duration = 0;
    float timer = 0;
    bool playing = false;

    void StartInterpolation();

protected:
    void Start() override;
    void Update() override;
};

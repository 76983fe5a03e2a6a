#pragma once

#include "defend/Mover.h"
#include "engine/AnimationCurve.h"

// Moves by an offset over a time, shaped by a curve: the whole run adds up to
// (curve(1) − curve(0)) × offset however the frames fall.
class RelativePositionOverTimeMove : public BaseMove, public ITargetableMove {
public:
    float time = 1;
    engine::Vector3 defaultOffset;
    engine::AnimationCurve positionCurve = engine::AnimationCurve::Default();
    float elapsedTime = 0;
    engine::Vector3 offset;
    // A target was given: the next activation keeps its offset.
    bool offsetSet = false;

    using BaseMove::Move;
    engine::Vector3 Move(const engine::Transform& moved, float deltaTime, float blending) override;
    void OnActivated() override;
    void SetTargetPosition(engine::Vector3 position) override;
    bool TargetReached() override { return elapsedTime >= time; }
};

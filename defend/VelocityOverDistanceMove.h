#pragma once

#include "defend/Mover.h"
#include "engine/AnimationCurve.h"

// Straight at the target, at a speed shaped by the share of the distance left (1 at the start,
// 0 at the target).
class VelocityOverDistanceMove : public BaseMove, public ITargetableMove {
public:
    engine::AnimationCurve velocity = engine::AnimationCurve::Default();
    float initDist = 0;
    engine::Vector3 initPos, targPos;

    using BaseMove::Move;
    engine::Vector3 Move(const engine::Transform& moved, float deltaTime, float blending) override;
    void OnActivated() override;
    void SetTargetPosition(engine::Vector3 position) override { targPos = position; }
    bool TargetReached() override { return engine::Vector3::Distance(Position(), targPos) < 0.1f; }
};

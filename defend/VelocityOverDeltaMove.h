#pragma once

#include "defend/Mover.h"
#include "engine/AnimationCurve.h"

// Toward the target, each axis at a speed shaped by the share of that axis left to go.
class VelocityOverDeltaMove : public BaseMove, public ITargetableMove {
public:
    engine::AnimationCurve velocityX = engine::AnimationCurve::Default();
    engine::AnimationCurve velocityY = engine::AnimationCurve::Default();
    engine::AnimationCurve velocityZ = engine::AnimationCurve::Default();
    engine::Vector3 initDelta, targPos;

    using BaseMove::Move;
    engine::Vector3 Move(const engine::Transform& moved, float deltaTime, float blending) override;
    void OnActivated() override { initDelta = targPos - Position(); }
    void SetTargetPosition(engine::Vector3 position) override { targPos = position; }
    bool TargetReached() override { return engine::Vector3::Distance(Position(), targPos) < 0.1f; }
};

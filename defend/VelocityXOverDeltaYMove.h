#pragma once

#include "defend/Mover.h"
#include "engine/AnimationCurve.h"

// The sideways part of an approach: a horizontal speed shaped by the vertical share left; the
// vertical approach comes from another move of the same objective.
class VelocityXOverDeltaYMove : public BaseMove, public ITargetableMove {
public:
    engine::AnimationCurve velocityX = engine::AnimationCurve::Default();
    engine::Vector3 initDelta, targPos;
    // Set by a target left of the middle and kept from then on.
    bool invertVelocity = false;

    using BaseMove::Move;
    engine::Vector3 Move(const engine::Transform& moved, float deltaTime, float blending) override;
    void OnActivated() override { initDelta = targPos - Position(); }
    void SetTargetPosition(engine::Vector3 position) override;
    bool TargetReached() override { return engine::Vector3::Distance(Position(), targPos) < 0.1f; }
};

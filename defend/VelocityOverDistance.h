#pragma once

#include "defend/Mover.h"
#include "engine/AnimationCurve.h"

// Per axis, a speed shaped by how much of that axis is left to go (the curve runs from −1 at the
// start to 0 at the target); an axis within 0.1 of the target stops.
class VelocityOverDistance : public BaseMove, public ITargetableMove {
public:
    engine::AnimationCurve velX{{1, 1}};
    engine::AnimationCurve velY{{1, 1}};
    engine::AnimationCurve velZ{{1, 1}};
    engine::Vector3 targetPosition, initialPosition;
    // Start minus target, per axis.
    engine::Vector3 initialDistance;
    engine::Vector3 prevDelta;

    using BaseMove::Move;
    engine::Vector3 Move(const engine::Transform& moved, float deltaTime, float blending) override;
    void OnActivated() override;
    // Re-takes the start.
    void SetTargetPosition(engine::Vector3 position) override;
    bool TargetReached() override {
        return engine::Vector3::Distance(Position(), targetPosition) < 0.2f;
    }
};

#pragma once

#include "defend/Mover.h"
#include "engine/AnimationCurve.h"

// Chases a guide point that follows per-axis curves to the target, faster the further it lags.
class PositionOverTimeByForce : public BaseMove, public ITargetableMove {
public:
    float duration = -1;
    engine::AnimationCurve posX{{0, 0}};
    engine::AnimationCurve posY{{0, 0}};
    engine::AnimationCurve posZ{{0, 0}};
    float timer = 0;
    engine::Vector3 initialPosition, targetPosition, currentPosition;
    // Only for drawing the path in the editor.
    engine::Vector3 lastPos;

    using BaseMove::Move;
    engine::Vector3 Move(const engine::Transform& moved, float deltaTime, float blending) override;
    void OnActivated() override;
    void SetTargetPosition(engine::Vector3 position) override { targetPosition = position; }
    bool TargetReached() override { return (Position() - targetPosition).sqrMagnitude() < 0.0025f; }
};

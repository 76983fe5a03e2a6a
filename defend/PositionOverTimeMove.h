#pragma once

#include "defend/Mover.h"
#include "engine/AnimationCurve.h"

// Follows per-axis curves from the start to the target over a duration, correcting for what other
// moves or the blend pushed the object off its own track.
class PositionOverTimeMove : public BaseMove, public ITargetableMove {
public:
    // The target is an offset from where the move starts.
    bool relative = false;
    bool ignoreSetTarget = false;
    // The duration follows the distance at the move's speed (recomputed every frame).
    bool calculateDuration = true;
    float duration = -1;
    engine::AnimationCurve posX{{0, 0}};
    engine::AnimationCurve posY{{0, 0}};
    engine::AnimationCurve posZ{{0, 0}};
    float timer = 0;
    engine::Vector3 initialPosition, targetPosition, prevPosition, currPosition, auxIniPos,
        auxTargPos, dev;

    using BaseMove::Move;
    engine::Vector3 Move(const engine::Transform& moved, float deltaTime, float blending) override;
    void OnActivated() override;
    void SetTargetPosition(engine::Vector3 position) override;
    bool TargetReached() override { return timer >= duration; }
};

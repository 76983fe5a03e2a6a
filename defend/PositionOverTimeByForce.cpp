/*
 * Pulls the object toward a guide point that runs from its activation position to the target,
 * holding the guide back while the mover still blends out the old velocity.
 */
#include "defend/PositionOverTimeByForce.h"

#include "engine/Transform.h"

void PositionOverTimeByForce::OnActivated() {
    const engine::Vector3 position = Position();
    initialPosition = currentPosition = position;
    timer = 0;
    // Zero when the object already is at the target, which Move takes as no path.
    duration = engine::Vector3::Distance(position, targetPosition) / Speed();
}

engine::Vector3 PositionOverTimeByForce::Move(const engine::Transform& moved, float deltaTime,
                                              float blending) {
    // Started at its target: there is no path to follow.
    if (!(duration > 0)) return engine::Vector3::zero();
    timer += (1 - blending) * deltaTime;
    const float t = timer / duration;
    currentPosition = {
        engine::Mathf::LerpUnclamped(initialPosition.x, targetPosition.x, posX.Evaluate(t)),
        engine::Mathf::LerpUnclamped(initialPosition.y, targetPosition.y, posY.Evaluate(t)),
        engine::Mathf::LerpUnclamped(initialPosition.z, targetPosition.z, posZ.Evaluate(t))};
    const engine::Vector3 position = moved.position();
    // Full speed once the object lags 0.1 or more behind its guide point.
    const float lag = engine::Vector3::Distance(position, currentPosition) / 0.1f;
    // At a speed of 4 and 0.05 behind the guide point, lag is 0.5 and s is halfway between 0.4 and
    // 4, so 2.2.
    const float s = engine::Mathf::Lerp(Speed() / 10, Speed(), lag);
    lastPos = position;
    return (currentPosition - position).normalized() * s * deltaTime;
}

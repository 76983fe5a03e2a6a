/*
 * Steps straight toward the target at a speed read from a curve over the share of the distance
 * left, which is measured against the distance at activation.
 */
#include "defend/VelocityOverDistanceMove.h"

#include "engine/Transform.h"

void VelocityOverDistanceMove::OnActivated() {
    initPos = Position();
    initDist = engine::Vector3::Distance(initPos, targPos);
}

engine::Vector3 VelocityOverDistanceMove::Move(const engine::Transform& moved, float deltaTime,
                                               float /*blending*/) {
    // Activated right on the target, it has no distance to divide by and stays put.
    if (initDist == 0.0f) return engine::Vector3::zero();
    const engine::Vector3 toTarget = targPos - moved.position();
    return toTarget.normalized() * velocity.Evaluate(toTarget.magnitude() / initDist) * Speed() *
           deltaTime;
}

#include "defend/VelocityOverDistanceMove.h"

void VelocityOverDistanceMove::OnActivated() {
    initPos = Position();
    initDist = engine::Vector3::Distance(initPos, targPos);
}

engine::Vector3 VelocityOverDistanceMove::Move(float deltaTime, float /*blending*/) {
    if (initDist == 0.0f) return engine::Vector3::zero();
    const engine::Vector3 toTarget = targPos - Position();
    return toTarget.normalized() * velocity.Evaluate(toTarget.magnitude() / initDist) * Speed() *
           deltaTime;
}

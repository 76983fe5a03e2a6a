/*
 * Gives a sideways step only, at a speed read from a curve over the height still to cover.
 */
#include "defend/VelocityXOverDeltaYMove.h"

#include "engine/Transform.h"

void VelocityXOverDeltaYMove::SetTargetPosition(engine::Vector3 position) {
    targPos = position;
    if (position.x < 0) invertVelocity = true;
}

engine::Vector3 VelocityXOverDeltaYMove::Move(const engine::Transform& moved, float deltaTime,
                                              float /*blending*/) {
    // Activated level with the target, it has no height to divide by. Otherwise, starting 8 above
    // and now 2 above reads the curve at 0.25.
    if (initDelta.y == 0.0f) return engine::Vector3::zero();
    float x =
        velocityX.Evaluate((targPos.y - moved.position().y) / initDelta.y) * Speed() * deltaTime;
    if (invertVelocity) x = -x;
    return {x, 0, 0};
}

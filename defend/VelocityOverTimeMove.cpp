/*
 * Reads a velocity from three curves at the share of the duration that has passed.
 */
#include "defend/VelocityOverTimeMove.h"

engine::Vector3 VelocityOverTimeMove::Move(const engine::Transform& /*moved*/, float deltaTime,
                                           float blending) {
    // With a blending of 0.25 the clock runs at three quarters of its rate, at 1 it stands still.
    timer += (1 - blending) * deltaTime * SpeedFactor();
    if (!(duration > 0)) return engine::Vector3::zero();
    const float t = timer / duration;
    debugVelocity = {velX.Evaluate(t), velY.Evaluate(t), velZ.Evaluate(t)};
    return debugVelocity * deltaTime * Speed();
}

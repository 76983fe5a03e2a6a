/*
 * Runs an arc by working out each position afresh from the start point and the clamped angle, then
 * returning the step from the previous position.
 */
#include "defend/CircularMove.h"

#include <cmath>

void CircularMove::OnActivated() {
    angle = 0;
    // A circle without radius has no arc to run.
    rotSpeed = Ratio(speedMultiplier * Speed(), radius);
    initPos = prevPos = currPos = Position();
}

engine::Vector3 CircularMove::Move(const engine::Transform& /*moved*/, float deltaTime,
                                   float /*blending*/) {
    angle = engine::Mathf::Clamp(angle + rotSpeed * deltaTime, 0.0f,
                                 anglePiMultiplier * engine::Mathf::PI);
    prevPos = currPos;
    // Zero at the start; after half a turn it is 2 * radius.
    const float across = radius - radius * std::cos(angle);
    const float d = clockwise ? -across : across;
    currPos = {initPos.x + d, initPos.y - radius * std::sin(angle), initPos.z};
    return currPos - prevPos;
}

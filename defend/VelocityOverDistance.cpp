/*
 * Steps each axis toward the target on its own, at a speed read from that axis's curve. The
 * direction is not normalised, so a long way to go on one axis does not slow the others.
 */
#include "defend/VelocityOverDistance.h"

#include <cmath>

#include "engine/Transform.h"

namespace {

float AxisStep(const engine::AnimationCurve& curve, float delta, float initial) {
    // An axis that started on the target has nothing to cover.
    if (std::fabs(delta) <= 0.1f || initial == 0.0f) return 0;
    // From a start at 10 to a target at 0, delta is -10 and initial 10, so the curve is read at
    // -1, and at -0.5 halfway; the sign of delta gives the direction.
    return curve.Evaluate(delta / initial) * engine::Mathf::Sign(delta);
}

} // namespace

void VelocityOverDistance::OnActivated() {
    initialPosition = Position();
    initialDistance = initialPosition - targetPosition;
}

void VelocityOverDistance::SetTargetPosition(engine::Vector3 position) {
    targetPosition = position;
    OnActivated();
}

engine::Vector3 VelocityOverDistance::Move(const engine::Transform& moved, float deltaTime,
                                           float /*blending*/) {
    const engine::Vector3 d = targetPosition - moved.position();
    const float step = Speed() * deltaTime;
    prevDelta = {AxisStep(velX, d.x, initialDistance.x) * step,
                 AxisStep(velY, d.y, initialDistance.y) * step,
                 AxisStep(velZ, d.z, initialDistance.z) * step};
    return prevDelta;
}

/*
 * Scales each axis of a step toward the target by a curve, read at the share of that axis still to
 * go. OnActivated measures the starting offset, so the target must be set before it.
 */
#include "defend/VelocityOverDeltaMove.h"

#include "engine/Transform.h"

namespace {

// An axis that started on the target contributes nothing.
float AxisShare(const engine::AnimationCurve& curve, float delta, float initial) {
    // An axis that started 4 away and has 1 left reads its curve at 0.25.
    return initial == 0.0f ? 0.0f : curve.Evaluate(delta / initial);
}

} // namespace

engine::Vector3 VelocityOverDeltaMove::Move(const engine::Transform& moved, float deltaTime,
                                            float /*blending*/) {
    const engine::Vector3 delta = targPos - moved.position();
    const engine::Vector3 n = delta.normalized();
    const float step = Speed() * deltaTime;
    return {AxisShare(velocityX, delta.x, initDelta.x) * n.x * step,
            AxisShare(velocityY, delta.y, initDelta.y) * n.y * step,
            AxisShare(velocityZ, delta.z, initDelta.z) * n.z * step};
}

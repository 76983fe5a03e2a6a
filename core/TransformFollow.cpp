/*
 * Restarts a timed ease from the current position whenever the target has moved since the last
 * frame, and otherwise advances the timer along the curve.
 */
#include "core/TransformFollow.h"

#include "engine/Time.h"

namespace {
constexpr float MOVED_SQR_DISTANCE = 1e-10f;
}

void TransformFollow::OnEnable() {
    if (Target) lastTargetPosition_ = Target->position();
    initialPosition_ = transform()->position();
    timer_ = 0;
}

void TransformFollow::LateUpdate() {
    if (!Target) return;
    const engine::Vector3 targetPosition = Target->position();
    // Leaving here also keeps a zero time out of the division below.
    if (InterpolationTime <= 0) {
        transform()->SetPosition(targetPosition);
        lastTargetPosition_ = targetPosition;
        return;
    }
    if ((targetPosition - lastTargetPosition_).sqrMagnitude() >= MOVED_SQR_DISTANCE) {
        timer_ = 0;
        initialPosition_ = transform()->position();
    }
    // Clamped so the curve is read from 0 to 1: 0.15 of 0.3 seconds reads it at 0.5.
    timer_ = engine::Mathf::Clamp(timer_ + engine::Time::deltaTime(), 0.0f, InterpolationTime);
    transform()->SetPosition(initialPosition_ + (targetPosition - initialPosition_) *
                                                    Curve.Evaluate(timer_ / InterpolationTime));
    lastTargetPosition_ = targetPosition;
}

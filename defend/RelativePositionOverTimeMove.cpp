/*
 * Turns a curve of positions into steps: each Move returns the offset times the curve's change
 * since the last frame.
 */
#include "defend/RelativePositionOverTimeMove.h"

void RelativePositionOverTimeMove::OnActivated() {
    // A given target serves one activation; the next one without a target falls back to
    // defaultOffset.
    if (offsetSet) {
        offsetSet = false;
    } else {
        offset = defaultOffset;
    }
    elapsedTime = 0;
}

void RelativePositionOverTimeMove::SetTargetPosition(engine::Vector3 position) {
    offset = position - Position();
    offsetSet = true;
}

engine::Vector3 RelativePositionOverTimeMove::Move(const engine::Transform& /*moved*/,
                                                   float deltaTime, float /*blending*/) {
    elapsedTime += deltaTime;
    if (!(time > 0)) return engine::Vector3::zero();
    const float before = positionCurve.Evaluate((elapsedTime - deltaTime) / time);
    if (elapsedTime <= time) return offset * (positionCurve.Evaluate(elapsedTime / time) - before);
    // The end was passed in an earlier frame.
    if (elapsedTime - time > deltaTime) return engine::Vector3::zero();
    // The frame that crosses the end is cut off at 1: with time 1 and a step from 0.95 to 1.05, it
    // moves by curve(1) - curve(0.95).
    return offset * (positionCurve.Evaluate(1) - before);
}

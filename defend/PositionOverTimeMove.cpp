#include "defend/PositionOverTimeMove.h"

#include "engine/Transform.h"

void PositionOverTimeMove::OnActivated() {
    const engine::Vector3 position = Position();
    initialPosition = prevPosition = position;
    timer = 0;
    if (calculateDuration) duration = engine::Vector3::Distance(position, targetPosition) / Speed();
    dev = engine::Vector3::zero();
    if (relative) targetPosition += position;
}

void PositionOverTimeMove::SetTargetPosition(engine::Vector3 position) {
    if (ignoreSetTarget) return;
    const engine::Vector3 current = Position();
    initialPosition = prevPosition = current;
    targetPosition = relative ? position + current : position;
    timer = 0;
}

engine::Vector3 PositionOverTimeMove::Move(const engine::Transform& moved, float deltaTime,
                                           float blending) {
    const engine::Vector3 position = moved.position();
    dev = prevPosition - position;
    auxIniPos = initialPosition;
    auxTargPos = targetPosition + dev;
    timer += deltaTime;
    if (calculateDuration) {
        duration = engine::Vector3::Distance(auxIniPos, auxTargPos) / Speed();
    } else {
        // The time the mover still blends in the old velocity lengthens the run by its share.
        duration += deltaTime * blending;
    }
    if (!(duration > 0)) {
        // Already at the target: nothing to follow.
        prevPosition = position;
        return engine::Vector3::zero();
    }
    const float t = timer / duration;
    // Most runs give every axis the same curve: it is worked out once for them.
    const float x = posX.Evaluate(t);
    const float y = posY.SameKeys(posX) ? x : posY.Evaluate(t);
    const float z = posZ.SameKeys(posX) ? x : posZ.Evaluate(t);
    currPosition = {engine::Mathf::LerpUnclamped(auxIniPos.x, auxTargPos.x, x),
                    engine::Mathf::LerpUnclamped(auxIniPos.y, auxTargPos.y, y),
                    engine::Mathf::LerpUnclamped(auxIniPos.z, auxTargPos.z, z)};
    const engine::Vector3 result = currPosition - prevPosition + dev * deltaTime / duration;
    prevPosition = currPosition;
    return result;
}

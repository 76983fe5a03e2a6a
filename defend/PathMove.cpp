/*
 * Steers along a heading worked out only on activation and on coming within 0.2 of the current
 * point, so a push off course is not corrected in between.
 */
#include "defend/PathMove.h"

#include "engine/Transform.h"

void PathMove::AimAtCurrent(engine::Vector3 position) {
    // Past the last point the heading is zero and the move contributes nothing.
    currentDir = IndexInPath()
                     ? (Path[static_cast<size_t>(currentTargetIndex)] - position).normalized()
                     : engine::Vector3::zero();
}

engine::Vector3 PathMove::Move(const engine::Transform& moved, float deltaTime,
                               float /*blending*/) {
    const engine::Vector3 position = moved.position();
    if (IndexInPath() &&
        engine::Vector3::Distance(position, Path[static_cast<size_t>(currentTargetIndex)]) < 0.2f) {
        ++currentTargetIndex;
        AimAtCurrent(position);
    }
    return currentDir * deltaTime * speed;
}

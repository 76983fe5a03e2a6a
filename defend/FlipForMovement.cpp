/*
 * Compares the position with last frame's and passes the sign of the horizontal step to the
 * Flippable.
 */
#include "defend/FlipForMovement.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

void FlipForMovement::OnEnable() {
    flippable = GetComponent<Flippable>();
    // Starting from the current place keeps a move made while disabled from counting as a step.
    lastPos = transform()->position();
}

void FlipForMovement::LateUpdate() {
    engine::Vector3 now = transform()->position();
    float dx = now.x - lastPos.x;
    // A mirrored parent turns the meaning of left and right.
    engine::Transform* parent = transform()->parent();
    // Under a parent with x scale -1, a step to the right in the world asks for -1, which the
    // parent's mirroring shows as facing right.
    float s = parent == nullptr || parent->lossyScale().x >= 0 ? 1.0f : -1.0f;
    if (dx != 0 && flippable != nullptr) flippable->SetDirection(s * (dx >= 0 ? 1.0f : -1.0f));
    lastPos = now;
}

/*
 * Compares the object's position with the one stored at the previous LateUpdate and passes the
 * direction of change to the animator and to Flippable. The direction field holds the signs last
 * worked out, so an animator float is written only when its sign changes.
 */
#include "defend/AnimationMove.h"

#include <array>

#include "defend/Flippable.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace {
float Sign(float x) { return x >= 0 ? 1.0f : -1.0f; }
} // namespace

void AnimationMove::FindParts() {
    // The search is done once even if it finds nothing, so components added later go unnoticed.
    if (found_) return;
    animator_ = GetComponent<engine::Animator>();
    flippable_ = GetComponent<Flippable>();
    found_ = true;
}

engine::Vector3 AnimationMove::Position() const {
    return UseWorldPosition ? transform()->position() : transform()->localPosition();
}

void AnimationMove::OnEnable() {
    direction = engine::Vector3{};
    // Starting from the present position keeps a move made while disabled from being read as
    // movement.
    lastPosition = Position();
}

void AnimationMove::OnDisable() {
    FindParts();
    if (animator_ != nullptr) {
        for (const std::string* name : {&rightMove, &upMove, &forwardMove})
            if (!name->empty()) animator_->SetFloat(*name, 0);
    }
    // Cleared together with the animator's floats, so the stored signs and the animator agree when
    // the component is enabled again.
    direction = engine::Vector3{};
}

void AnimationMove::LateUpdate() {
    FindParts();
    engine::Vector3 p = Position();
    engine::Vector3 difference = p - lastPosition;
    // An axis that did not move keeps its last sign. Going from x 2 to x 5 gives 1, and staying at
    // 5 leaves it at 1 instead of returning to 0.
    engine::Vector3 next = direction;
    if (p.x != lastPosition.x) next.x = Sign(difference.x);
    if (p.y != lastPosition.y) next.y = Sign(difference.y);
    if (p.z != lastPosition.z) next.z = Sign(difference.z);
    if (animator_ != nullptr) {
        const std::array<const std::string*, 3> names{&rightMove, &upMove, &forwardMove};
        const std::array<float, 3> before{direction.x, direction.y, direction.z};
        const std::array<float, 3> after{next.x, next.y, next.z};
        for (size_t axis = 0; axis < 3; ++axis) {
            // An empty parameter name switches its axis off.
            if (!names[axis]->empty() && after[axis] != before[axis])
                animator_->SetFloat(*names[axis], after[axis]);
        }
    }
    if (IncludeDirection && flippable_ != nullptr && difference.x != 0)
        flippable_->SetDirection(difference.x);
    lastPosition = p;
    direction = next;
}

/*
 * Each frame, places itself `delay` units opposite to its parent's last local step, however short:
 * a step along +x with delay 2 gives (-2, 0, 0).
 */
#include "core/DelayedFollowParent.h"

void DelayedFollowParent::Awake() {
    if (!parent) parent = transform()->parent();
}

void DelayedFollowParent::Start() { Record(); }

void DelayedFollowParent::PoolStart(bool /*firstTime*/) { Record(); }

// Repeated on each hand-out, so a move made while pooled is not taken for a step.
void DelayedFollowParent::Record() {
    if (parent) prevoiusPositions_ = parent->localPosition();
}

void DelayedFollowParent::Update() {
    if (!parent) return;
    const engine::Vector3 current = parent->localPosition();
    const engine::Vector3 direction = (current - prevoiusPositions_).normalized();
    prevoiusPositions_ = current;
    transform()->SetLocalPosition(direction * -delay);
}

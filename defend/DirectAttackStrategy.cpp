/*
 * Picks an avatar and a prepared approach, aims the approach at the avatar and activates it. Start
 * does this for a new bird and PoolStart for a reused one, both through Attack; Abort sends the
 * bird away instead.
 */
#include "defend/DirectAttackStrategy.h"

#include "avatars/Avatar.h"
#include "avatars/AvatarCapturer.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

void DirectAttackStrategy::Start() {
    // Saved before Attack fills in both fields, so that PoolStart can restore the template's
    // choice.
    presetTarget_ = targetAvatar;
    presetObjective_ = animatedObjective;
    Attack();
}

void DirectAttackStrategy::PoolStart(bool firstTime) {
    if (firstTime) return; // Start has attacked
    targetAvatar = presetTarget_;
    // Without this, last life's approach would count as preset and Attack would return before
    // activating one.
    animatedObjective = presetObjective_;
    // An abort in the last life switched them off.
    for (AvatarCapturer* capturer : gameObject()->GetComponentsInChildren<AvatarCapturer>(true))
        capturer->SetEnabled(true);
    Attack();
}

void DirectAttackStrategy::Attack() {
    SetAnimatorFloat("VisualSpeed", visualSpeed);
    if (targetAvatar == nullptr) {
        targetAvatar = GetRandomAvatar();
        if (targetAvatar == nullptr) {
            // Nobody to attack: the bird is removed outright, not pooled.
            engine::Destroy(gameObject());
            return;
        }
    }
    if (animatedObjective != nullptr || animatedObjectives.empty()) return;
    animatedObjective = animatedObjectives[static_cast<size_t>(
        random.Next(static_cast<int32_t>(animatedObjectives.size())))];
    if (animatedObjective == nullptr) return;
    engine::Vector3 target = targetAvatar->transform()->position();
    // Shifts the goal so that the capture point, not the bird's origin, meets the avatar: avatar
    // at y 5, offset y -1, goal y 6.
    if (const auto* capturer = GetComponentInChildren<AvatarCapturer>(true))
        target -= capturer->captureOffset;
    animatedObjective->SetTargetPosition(target, nullptr);
    animatedObjective->Activate(-1);
}

void DirectAttackStrategy::Abort() {
    SetAnimatorFloat("VisualSpeed", visualSpeed * 1.2f);
    if (flyAwayObjective != nullptr) flyAwayObjective->Activate(-1);
    // A capturer already holding an avatar stays enabled.
    for (AvatarCapturer* capturer : gameObject()->GetComponentsInChildren<AvatarCapturer>(true))
        if (capturer->GetAvatar() == nullptr) capturer->SetEnabled(false);
    PrepareForAbort();
}

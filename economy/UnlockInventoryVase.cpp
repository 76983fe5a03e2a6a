/*
 * Sets a follower moving towards the jar on an animation event and measures the gap at each update
 * until the follower arrives.
 */
#include "economy/UnlockInventoryVase.h"

#include "core/SmoothFollow.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/GameObject.h"

void UnlockInventoryVase::Awake() { animator = GetComponentInChildren<engine::Animator>(); }

void UnlockInventoryVase::Update() {
    if (smoothFollow == nullptr) return;
    const float distance =
        engine::Vector3::Distance(smoothFollow->transform()->position(), transform()->position());
    if (distance > minDistance) return;
    if (animator != nullptr) animator->SetTrigger(endHash);
    engine::Destroy(smoothFollow->gameObject());
    // With the reference cleared the next Update returns early, so the end trigger is set and the
    // follower destroyed just once.
    smoothFollow.Reset();
}

void UnlockInventoryVase::StartFollow() {
    if (smoothFollow != nullptr) smoothFollow->SetTarget(transform());
}

void UnlockInventoryVase::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "StartFollow") StartFollow();
}

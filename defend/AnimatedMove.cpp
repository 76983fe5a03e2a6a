/*
 * Hands a bird's movement to an animation clip: activation hangs the parent transform under an
 * anchor object and starts the clip, after which Move returns a zero vector and only watches for
 * the clip's end. SetTargetPosition has to come before OnActivated, because the anchor is placed
 * only there.
 */
#include "defend/AnimatedMove.h"

#include "defend/Life.h"
#include "engine/Transform.h"

void AnimatedMove::Awake() {
    BaseMove::Awake();
    animator = GetComponentInParent<engine::Animator>();
    animationSpeed *= SpeedFactor();
}

void AnimatedMove::OnActivated() {
    // The anchor is made once and kept, so a later activation just moves it to the new target.
    if (root == nullptr) root = engine::GameObject::Create(gameObject()->name() + "_animRoot");
    root->transform()->SetPosition(rootPos);
    engine::Transform* bird = transform()->parent();
    if (bird != nullptr) bird->SetParent(root->transform(), true);
    if (engine::Animator* a = animator.get()) {
        // The clip places the bird relative to the anchor, wherever it was when it began.
        if (bird != nullptr && a->transform() == bird) bird->SetLocalPosition(a->motionOffset());
        a->Play(clip);
        a->Update(0.2f);
        a->SetApplyRootMotion(false);
        a->SetFloat("Speed", animationSpeed);
    }
}

void AnimatedMove::OnDeactivated() {
    if (engine::Animator* a = animator.get()) {
        a->SetApplyRootMotion(true);
        a->SetFloat("Speed", 0);
    }
}

bool AnimatedMove::ClipPlayed() const {
    const engine::Animator* a = animator.get();
    // Normalized time counts in clip lengths, so 0.5 is half way and anything above 1 means one
    // full play. Without an animator this stays false, and neither AutoKill nor TargetReached
    // takes effect.
    return a != nullptr && a->GetCurrentAnimatorStateInfo(0).normalizedTime > 1;
}

engine::Vector3 AnimatedMove::Move(const engine::Transform& /*moved*/, float /*deltaTime*/,
                                   float /*blending*/) {
    if (AutoKill && ClipPlayed()) {
        Life* life = mover != nullptr ? mover->GetComponent<Life>() : GetComponentInParent<Life>();
        if (life != nullptr) life->Die(false);
    }
    return engine::Vector3::zero();
}

void AnimatedMove::OnDestroy() {
    // The anchor sits above the bird in the hierarchy, so it does not go when the bird goes and
    // needs its own destruction.
    if (root != nullptr) engine::Destroy(root.get(), 0.2f);
}

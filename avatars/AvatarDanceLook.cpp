#include "avatars/AvatarDanceLook.h"

#include <cmath>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

void AvatarDanceLook::LateUpdate() {
    engine::Animator* animator = animator_.get();
    if (animator == nullptr) {
        // Looked up again only once the one found is gone.
        animator = GetComponent<engine::Animator>();
        if (animator == nullptr) return;
        animator_ = animator;
    }
    static constexpr int DANCE_HASH = engine::Animator::StringToHash(DANCE_STATE);
    if (animator->GetCurrentStateHash(0) != DANCE_HASH) {
        // Back to the plain pose once, so nothing else's pose is overwritten later.
        if (dancing_) {
            transform()->SetLocalScale(engine::Vector3::one());
            transform()->SetLocalRotation(engine::Quaternion::identity());
            dancing_ = false;
        }
        return;
    }
    dancing_ = true;
    const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    // One beat a loop of the dance state: a squash on the beat, a sway over two beats.
    const float beat = std::sin(state.normalizedTime * 2 * engine::Mathf::PI);
    const float sway = std::sin(state.normalizedTime * engine::Mathf::PI);
    transform()->SetLocalScale({1 + SQUASH * beat, 1 - SQUASH * beat, 1});
    transform()->SetLocalEulerAngles({0, 0, SWAY * sway});
}

#include "avatars/AvatarDefend.h"

#include "avatars/Avatar.h"
#include "avatars/AvatarMotion.h"
#include "avatars/AvatarSettings.h"
#include "defend/AnimationMove.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

AvatarDefend::AvatarDefend() : lastRepositionTime(-Avatar::invincibilityAfterClimb) {}

bool AvatarDefend::IsTargetable() const {
    return engine::Time::time() - lastRepositionTime > Avatar::invincibilityAfterClimb;
}

engine::Routine AvatarDefend::OnEnter() {
    enabled = true;
    avatar->FromLimbo = false;
    // Every avatar can be taken from the start of a defend phase.
    lastRepositionTime = -Avatar::invincibilityAfterClimb;
    if (AvatarSettings* settings = avatar->settings) climbDelay = settings->climbDelay;
    avatarMotion = avatar->GetComponent<AvatarMotion>();
    animationMove = avatar->GetComponentInChildren<AnimationMove>(true);
    if (animationMove != nullptr) animationMove->SetEnabled(false);
    if (animator != nullptr) {
        animator->SetTrigger("Idle");
        animator->SetBool("Visible", true);
    }
    co_return;
}

engine::Routine AvatarDefend::OnExit() {
    // A captured avatar holds its next state back until it is free and back on its slot.
    while (!ReadyToChangeState()) co_await engine::NextFrame{};
    while (currentState != States::Normal) co_await engine::NextFrame{};
    enabled = false;
}

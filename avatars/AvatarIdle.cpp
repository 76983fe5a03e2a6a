/*
 * Entering enables the state, triggers the idle animation and enables the collider; neither
 * routine waits for anything.
 */
#include "avatars/AvatarIdle.h"

engine::Routine AvatarIdle::OnEnter() {
    enabled = true;
    if (animator != nullptr) animator->SetTrigger("Idle");
    if (collider != nullptr) collider->SetEnabled(true);
    co_return;
}

engine::Routine AvatarIdle::OnExit() {
    enabled = false;
    co_return;
}

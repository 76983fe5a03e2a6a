/*
 * Caches the owner's components for a state and supplies entry and exit routines that end at once
 * unless overridden.
 */
#include "avatars/AvatarState.h"

#include "avatars/Avatar.h"
#include "engine/GameObject.h"

void AvatarState::Initialize(Avatar* owner) {
    avatar = owner;
    animator = owner->animator();
    collider = owner->GetComponent<engine::Collider>();
}

engine::Routine AvatarState::OnEnter() { co_return; }

engine::Routine AvatarState::OnExit() { co_return; }

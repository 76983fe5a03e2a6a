#include "core/AvatarBuilder.h"

#include "avatars/Avatar.h"
#include "defend/Flippable.h"

void AvatarBuilder::SetBuilding(bool building) {
    if (animator == nullptr) return;
    int layer = animator->GetLayerIndex("Building");
    if (layer >= 0) animator->SetLayerWeight(layer, building ? 1.0f : 0.0f);
}

engine::Routine AvatarBuilder::OnEnter() {
    enabled = true;
    if (animator != nullptr) animator->SetTrigger("Idle");
    if (avatar->flippable != nullptr) avatar->flippable->overrideAnimation = true;
    SetBuilding(true);
    co_return;
}

engine::Routine AvatarBuilder::OnExit() {
    SetBuilding(false);
    if (avatar->flippable != nullptr) avatar->flippable->overrideAnimation = false;
    enabled = false;
    co_return;
}

/*
 * Drives an avatar's animation while it builds. Entering the state turns on the enabled flag, the
 * building animator layer and the flippable's animation override, and leaving turns them off
 * again. In between, Build, TakeRock and Jump fire animator triggers, and Build also raises an
 * event and, in HD quality, takes an effect from the pool.
 */
#include "core/AvatarBuilder.h"

#include "avatars/Avatar.h"
#include "avatars/AvatarSettings.h"
#include "core/BuildReferences.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "core/QualitySelector.h"
#include "defend/Flippable.h"
#include "engine/GameObject.h"

void AvatarBuilder::SetBuilding(bool building) {
    if (animator == nullptr) return;
    int layer = animator->GetLayerIndex(BUILDING_LAYER);
    // A negative index names no layer, so an animator without this one is left alone.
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

void AvatarBuilder::Build() {
    if (animator != nullptr) animator->SetTrigger("Build");
    // The event goes out before the quality check, so listeners hear of each build even where the
    // effect is skipped.
    GameEventDispatcher::AvatarBuild(avatar);
    if (!QualitySelector::IsHD()) return;
    GameManager* manager = GameManager::Instance();
    BuildReferences* refs = manager != nullptr ? manager->buildReferences.get() : nullptr;
    if (refs == nullptr || refs->avatarBuildFx == nullptr) return;
    engine::GameObject* fx = Pool::Instantiate(
        *refs->avatarBuildFx, avatar->transform()->position(), engine::Quaternion::identity());
    if (fx != nullptr && refs->context != nullptr) {
        fx->transform()->SetParent(refs->context.get(), true);
    }
}

void AvatarBuilder::TakeRock() {
    if (animator != nullptr) animator->SetTrigger("TakeRock");
}

void AvatarBuilder::Jump() {
    if (animator != nullptr) animator->SetTrigger("Jump");
}

int32_t AvatarBuilder::buildTicks() const {
    // Without settings a turn is still one floor, not none.
    return avatar != nullptr && avatar->settings != nullptr ? avatar->settings->buildTicks : 1;
}

float AvatarBuilder::buildTickTime() const {
    return avatar != nullptr && avatar->settings != nullptr ? avatar->settings->buildTickTime : 0;
}

/*
 * Shows how many floors lie between the tower's height and the next unlock, and dresses the gem by
 * rarity. The number is recomputed every LateUpdate but written to the label only when it changes,
 * and it stays at "0" until the progress-loaded event arrives. The gem's look and its flash are
 * driven by events subscribed in Awake.
 */
#include "economy/NextUnlockUI.h"

#include <cmath>
#include <limits>

#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameOverState.h"
#include "core/Tower.h"
#include "economy/RewardAppearState.h"
#include "economy/RewardVaseChooseState.h"
#include "economy/UnlockGem.h"
#include "economy/UnlockManager.h"
#include "engine/Animator.h"
#include "engine/UIGraphics.h"

void NextUnlockUI::Awake() {
    GameEventDispatcher::OnStateChanged.Add(this, &NextUnlockUI::HandleStateChanged);
    GameEventDispatcher::OnProgressLoaded.Add(this, &NextUnlockUI::HandleProgressLoaded);
    GameEventDispatcher::OnAvatarUnlocked.Add(this, &NextUnlockUI::HandleAvatarUnlocked);
}

// Mirrors Awake: a handler added there needs its removal here, so that the dispatcher keeps no
// entry for a destroyed component.
void NextUnlockUI::OnDestroy() {
    GameEventDispatcher::OnStateChanged.Remove(this, &NextUnlockUI::HandleStateChanged);
    GameEventDispatcher::OnProgressLoaded.Remove(this, &NextUnlockUI::HandleProgressLoaded);
    GameEventDispatcher::OnAvatarUnlocked.Remove(this, &NextUnlockUI::HandleAvatarUnlocked);
}

int32_t NextUnlockUI::DistanceToGem(float nextUnlock, int32_t towerHeight) {
    // Refresh passes infinity when there is no unlock manager; without this test that would
    // saturate to the largest integer instead of giving 0.
    if (!std::isfinite(nextUnlock)) return 0;
    // Far beyond any tower: the count saturates rather than overflow.
    double d = std::trunc(static_cast<double>(nextUnlock)) - towerHeight;
    // The anchor is truncated first: 12.7 over a tower of 10 gives 12 - 10 = 2.
    if (d <= 0) return 0;
    return d >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                    : static_cast<int32_t>(d);
}

void NextUnlockUI::LateUpdate() { Refresh(false); }

void NextUnlockUI::Refresh(bool force) {
    if (label == nullptr) return;
    if (!initialized) {
        if (label->text() != "0") label->SetText("0");
        return;
    }
    UnlockManager* unlocks = UnlockManager::Instance();
    Tower* tower = UnlockManager::GetTower();
    float next =
        unlocks != nullptr ? unlocks->NextUnlockAnchor() : std::numeric_limits<float>::infinity();
    int32_t d = DistanceToGem(next, tower != nullptr ? tower->Height() : 0);
    // Saves rebuilding the text every frame; a load forces it, since the label may not match the
    // cached number.
    if (!force && d == nextUnlockDistance) return;
    nextUnlockDistance = d;
    sb = std::to_string(d);
    label->SetText(sb);
}

void NextUnlockUI::HandleProgressLoaded() {
    initialized = true;
    Refresh(true);
    ChangeGem();
}

void NextUnlockUI::ChangeGem() {
    UnlockManager* unlocks = UnlockManager::Instance();
    UnlockGem* gem = unlocks != nullptr ? unlocks->GetUnlockGem() : nullptr;
    if (animator == nullptr || gem == nullptr) return;
    auto rarity = static_cast<size_t>(gem->avatarRarity());
    // A rarity without a controller keeps the current look.
    if (rarity < controllers.size()) animator->SetRuntimeAnimatorController(controllers[rarity]);
}

void NextUnlockUI::HandleStateChanged(GameState* previous, GameState* current) {
    // A null previous state fails all three casts, so it never flashes.
    bool afterDefeat = dynamic_cast<GameOverState*>(previous) != nullptr ||
                       dynamic_cast<RewardAppearState*>(previous) != nullptr ||
                       dynamic_cast<RewardVaseChooseState*>(previous) != nullptr;
    if (dynamic_cast<ContinueState*>(current) != nullptr && afterDefeat && animator != nullptr)
        animator->SetTrigger(FLASH_TRIGGER);
}

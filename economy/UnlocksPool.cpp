/*
 * Pairs the unlock gem with a marker on the bar. The progress-loaded event fills the gem list and
 * opens the gate that LateUpdate checks; from then on a listed gem that is in range and has no
 * marker gets one from the pool. Once RemoveIndicator drops a marker, its gem can be given a new
 * one.
 */
#include "economy/UnlocksPool.h"

#include <algorithm>

#include "core/GameEventDispatcher.h"
#include "core/LevelController.h"
#include "core/Pool.h"
#include "core/Tower.h"
#include "economy/UnlockBarIndicator.h"
#include "economy/UnlockGem.h"
#include "economy/UnlockManager.h"
#include "engine/GameObject.h"
#include "engine/Template.h"

void UnlocksPool::Awake() {
    GameEventDispatcher::OnProgressLoaded.Add(this, &UnlocksPool::HandleProgressLoaded);
}

void UnlocksPool::OnDestroy() {
    GameEventDispatcher::OnProgressLoaded.Remove(this, &UnlocksPool::HandleProgressLoaded);
}

void UnlocksPool::HandleProgressLoaded() {
    initialized = true;
    // A repeated load rebuilds this list, which ends with at most one gem; markers already made
    // are left alone.
    unlockGemList.clear();
    if (UnlockManager* unlocks = UnlockManager::Instance()) {
        if (UnlockGem* gem = unlocks->GetUnlockGem()) unlockGemList.emplace_back(gem);
    }
}

bool UnlocksPool::HasIndicator(const UnlockGem* gem) const {
    return std::any_of(indicatorsList.begin(), indicatorsList.end(),
                       [gem](const engine::Ref<UnlockBarIndicator>& marker) {
                           return marker != nullptr && marker->unlockGem.get() == gem;
                       });
}

void UnlocksPool::LateUpdate() {
    if (!initialized || indicatorPrefab == nullptr) return;
    Tower* tower = UnlockManager::GetTower();
    LevelController* levels = LevelController::Instance();
    if (tower == nullptr || levels == nullptr || levels->CurrentLevel == nullptr) return;
    for (const engine::Ref<UnlockGem>& gem : unlockGemList) {
        if (gem == nullptr || HasIndicator(gem.get())) continue;
        float g = gem->unlockHeight();
        // Open at the tower's height, closed at the level's end: with a tower of 10 and an end of
        // 20, a gem at 10 is skipped and one at 20 is marked.
        if (g <= static_cast<float>(tower->Height()) ||
            g > static_cast<float>(levels->CurrentLevel->EndHeight))
            continue;
        engine::GameObject* go = Pool::Instantiate(*indicatorPrefab);
        go->transform()->SetParent(transform(), false);
        go->transform()->SetLocalScale({1, 1, 1});
        auto* marker = go->GetComponent<UnlockBarIndicator>();
        if (marker == nullptr) {
            Pool::Destroy(go);
            continue;
        }
        // HasIndicator looks here on the next frame; without the entry a new marker would be made
        // every frame.
        indicatorsList.emplace_back(marker);
        marker->Spawn(gem.get());
    }
}

void UnlocksPool::RemoveIndicator(const UnlockBarIndicator* indicator) {
    std::erase_if(indicatorsList, [indicator](const engine::Ref<UnlockBarIndicator>& marker) {
        return marker == nullptr || marker.get() == indicator;
    });
}

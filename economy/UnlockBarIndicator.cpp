/*
 * Keeps a gem's marker at the right height on the progression bar and removes it once it has
 * nothing to show. Spawn ties the marker to its gem, picks the art for the rarity and looks up the
 * bar; Check then runs at once and again every LateUpdate. Each Check either repositions the
 * marker or ends it through DestroyIndicator, which takes it off the pool's list and returns the
 * object.
 */
#include "economy/UnlockBarIndicator.h"

#include "core/LevelController.h"
#include "core/Pool.h"
#include "core/Tower.h"
#include "economy/ProgressionBar.h"
#include "economy/UnlockGem.h"
#include "economy/UnlockManager.h"
#include "economy/UnlocksPool.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/UIRectTransform.h"

void UnlockBarIndicator::Spawn(UnlockGem* gem) {
    BarIndicator::Spawn(gem);
    unlockGem = gem;
    if (animator != nullptr && gem != nullptr) {
        auto rarity = static_cast<size_t>(gem->avatarRarity());
        // A negative rarity turns into a huge size_t, so this one test rejects values on both
        // sides of the list and leaves the animator as it was.
        if (rarity < unlockIndicatorsoverrides.size())
            animator->SetRuntimeAnimatorController(unlockIndicatorsoverrides[rarity]);
    }
    progressionBar = GetComponentInParent<ProgressionBar>();
    rTransform = GetComponent<engine::RectTransform>();
    // Places the marker straight away, or removes it if the gem is already outside the level or
    // reached.
    Check();
}

void UnlockBarIndicator::LateUpdate() { Check(); }

bool UnlockBarIndicator::Check() {
    if (unlockGem == nullptr) {
        DestroyIndicator();
        return false;
    }
    float g = unlockGem->unlockHeight();
    LevelController* levels = LevelController::Instance();
    // The end height itself still counts as inside: in a level ending at 100 a gem at 100 keeps
    // its marker and one at 100.5 loses it.
    if (levels == nullptr || levels->CurrentLevel == nullptr ||
        g > static_cast<float>(levels->CurrentLevel->EndHeight)) {
        DestroyIndicator();
        return false;
    }
    Tower* tower = UnlockManager::GetTower();
    // Reaching the gem is the one ending with a sound. It is posted before the object goes back to
    // the pool.
    if (tower != nullptr && g <= static_cast<float>(tower->Height())) {
        engine::Audio::PostEvent(REACHED_SND, gameObject());
        DestroyIndicator();
        return false;
    }
    Position(g);
    return true;
}

void UnlockBarIndicator::Position(float height) {
    if (progressionBar == nullptr || rTransform == nullptr) return;
    rTransform->SetAnchoredPosition(progressionBar->GetPositionAtHeight(height));
}

void UnlockBarIndicator::DestroyIndicator() {
    // The pool is found through the parents, so this comes while the marker still hangs beneath
    // it.
    if (UnlocksPool* pool = GetComponentInParent<UnlocksPool>()) pool->RemoveIndicator(this);
    unlockGem.Reset();
    Pool::Destroy(gameObject());
}

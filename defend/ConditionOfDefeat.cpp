/*
 * Decides each frame whether the run is lost, from the number of avatars on the tower, whether one
 * is still free, and the ids of objects in flight. Spawn and death events keep that id set
 * current, and Update() turns it into a countdown that ends in Defeat(). After a defeat the check
 * stays idle until Reset() is called.
 */
#include "defend/ConditionOfDefeat.h"

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "defend/RoundTrace.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

void ConditionOfDefeat::Start() {
    GameEventDispatcher::OnBulletSpawn.Add(this, &ConditionOfDefeat::HandleBulletSpawn);
    GameEventDispatcher::OnBulletDeath.Add(this, &ConditionOfDefeat::HandleBulletDeath);
    subscribed_ = true;
}

void ConditionOfDefeat::OnDestroy() {
    // Destruction can come before Start() has run, and then there is nothing to remove.
    if (!subscribed_) return;
    GameEventDispatcher::OnBulletSpawn.Remove(this, &ConditionOfDefeat::HandleBulletSpawn);
    GameEventDispatcher::OnBulletDeath.Remove(this, &ConditionOfDefeat::HandleBulletDeath);
}

void ConditionOfDefeat::HandleBulletSpawn(engine::GameObject* bullet) {
    if (bullet != nullptr) bullets.insert(bullet->GetInstanceID());
}

void ConditionOfDefeat::HandleBulletDeath(engine::GameObject* bullet) {
    if (bullet != nullptr) bullets.erase(bullet->GetInstanceID());
}

bool ConditionOfDefeat::AnyAvatarInGame() const {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return false;
    for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots) {
        if (slot == nullptr || slot->IsFree()) continue;
        const Avatar* avatar = slot->Avatar();
        if (avatar != nullptr && !avatar->avatarDefend.Captured()) return true;
    }
    return false;
}

void ConditionOfDefeat::Update() {
    const GameManager* manager = GameManager::Instance();
    const int32_t onTower = manager != nullptr ? manager->GetAvatarAmount() : 0;
    // Latches on and is not cleared by Reset(), so an empty tower counts as a loss only once an
    // avatar has stood there.
    if (onTower > 0) gameStarted = true;
    if (gameOver || !gameStarted) {
        gameOverTimer = 0;
        return;
    }
    if (onTower == 0) {
        Defeat();
        return;
    }
    if (AnyAvatarInGame() || AnyBulletInGame()) {
        // The countdown must be unbroken: with a limit of 1 second, a projectile spawned at 0.6
        // sends it back to 0.
        gameOverTimer = 0;
        return;
    }
    gameOverTimer += engine::Time::deltaTime();
    if (gameOverTimer >= timeToGameOver) Defeat();
}

void ConditionOfDefeat::Defeat() {
    // Set before the event goes out, so listeners that query the condition already see the defeat.
    gameOver = true;
    RoundTrace::Defeat();
    GameEventDispatcher::GameOver();
}

#include "economy/UnlockGemInBird.h"

#include "core/GameManager.h"
#include "defend/DefendState.h"
#include "defend/IKillable.h"
#include "economy/UnlockGem.h"
#include "economy/UnlockManager.h"
#include "services/Log.h"

using MarrowgateUtils::Log;

void UnlockGemInBird::Start() {
    killable_ = GetComponentInParent<IKillable>();
    if (killable_ == nullptr) {
        Log::w("Unlock gem in bird: no bird life above it; the gem never leaves");
        return;
    }
    killableOwner_ = dynamic_cast<engine::Component*>(killable_);
    deathHandler_ = killable_->RegisterToOnDeathEvent(
        [this](engine::GameObject* bird, bool killed) { OnBirdDeath(bird, killed); }, this);
}

void UnlockGemInBird::OnDestroy() {
    if (killable_ != nullptr && killableOwner_ != nullptr)
        killable_->UnregisterToOnDeathEvent(deathHandler_);
    killable_ = nullptr;
}

void UnlockGemInBird::PoolStart(bool /*firstTime*/) { ShowGem(); }

void UnlockGemInBird::ShowGem() {
    UnlockManager* unlocks = UnlockManager::Instance();
    UnlockGem* gem = unlocks != nullptr ? unlocks->GetUnlockGem() : nullptr;
    if (gem == nullptr || gemSprite == nullptr) return;
    auto rarity = static_cast<size_t>(gem->avatarRarity());
    // Art lists are design data: a short one leaves the sprite as it is.
    if (rarity >= gemSprites.size()) {
        Log::w("Unlock gem in bird: no gem picture for rarity {0}", static_cast<int>(rarity));
        return;
    }
    gemSprite->SetSprite(gemSprites[rarity]);
}

void UnlockGemInBird::OnBirdDeath(engine::GameObject* /*bird*/, bool killed) {
    UnlockManager* unlocks = UnlockManager::Instance();
    if (unlocks == nullptr) return;
    GameManager* manager = GameManager::Instance();
    bool inDefend =
        manager != nullptr && dynamic_cast<DefendState*>(manager->gameState.get()) != nullptr;
    if (killed && inDefend) {
        // Not built yet: the unlock state and its gem cloud (DefendState::AdvanceToUnlock,
        // ConsumeNextUnlock, then the cloud factory's unlock cloud at the gem, wearing its
        // sprite). Until they come the unlock stays pending, so the avatar is not lost.
        return;
    }
    unlocks->CancelUnlock();
}

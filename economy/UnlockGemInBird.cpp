/*
 * Ties the end of a bird to the pending unlock. Start looks up the life above the gem and listens
 * for its end, each pool start picks the picture, and the death handler either consumes the unlock
 * and moves the defend phase on or cancels it. The pending avatar itself lives in the unlock
 * manager. On a kill the order is fixed: consume, make the cloud, then advance.
 */
#include "economy/UnlockGemInBird.h"

#include <memory>

#include "avatars/AvatarCloudFactory.h"
#include "avatars/CloudSlot.h"
#include "avatars/UnlockAvatarCloud.h"
#include "core/GameManager.h"
#include "defend/DefendState.h"
#include "defend/IKillable.h"
#include "economy/UnlockGem.h"
#include "economy/UnlockManager.h"
#include "economy/UnlockReferences.h"
#include "engine/GameObject.h"
#include "services/Log.h"

using MarrowgateUtils::Log;

// Null means that no cloud was made, and the caller then has to give the avatar itself. A missing
// picture on either side is no failure: the cloud is returned as the factory made it.
UnlockAvatarCloud* UnlockGemInBird::HandOverGem(const engine::Template* avatar) {
    GameManager* manager = GameManager::Instance();
    UnlockReferences* refs = manager != nullptr ? manager->unlockReferences.get() : nullptr;
    AvatarCloudFactory* factory = AvatarCloudFactory::Instance();
    if (refs == nullptr || factory == nullptr) {
        Log::e("Unlock gem in bird: no unlock stage to take the gem");
        return nullptr;
    }
    std::vector<engine::Ref<CloudSlot>> slots;
    if (refs->unlockSlots != nullptr) {
        for (CloudSlot* slot :
             refs->unlockSlots->gameObject()->GetComponentsInChildren<CloudSlot>(true))
            slots.emplace_back(slot);
    }
    // Setup comes before the creation below, as it hands the factory the slots and the parent. The
    // list is moved, so it must not be read afterwards.
    factory->Setup(std::move(slots), refs->unlockCloudParent.get());
    CloudSlot* first = refs->unlockCloudStage1Transform != nullptr
                           ? refs->unlockCloudStage1Transform->GetComponent<CloudSlot>()
                           : nullptr;
    const engine::Vector3 at =
        gemSprite != nullptr ? gemSprite->transform()->position() : transform()->position();
    UnlockAvatarCloud* cloud = factory->CreateUnlockAvatarCloud(avatar, at, first);
    if (cloud == nullptr || cloud->gemSprite == nullptr || gemSprite == nullptr) return cloud;
    // The gem's picture, at the cloud's own size.
    engine::SpriteRenderer& worn = *cloud->gemSprite;
    worn.SetShape(gemSprite->shape());
    worn.SetPolygon(gemSprite->polygon());
    worn.SetCornerRadius(gemSprite->cornerRadius());
    worn.SetImagePath(gemSprite->imagePath());
    worn.SetColor(gemSprite->color());
    return cloud;
}

void UnlockGemInBird::Start() {
    killable_ = GetComponentInParent<IKillable>();
    if (killable_ == nullptr) {
        Log::w("Unlock gem in bird: no bird life above it; the gem never leaves");
        return;
    }
    // The interface is a bare pointer, so its component side is kept in a Ref, which OnDestroy
    // tests before it calls through the pointer.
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

// An avatar without settings yields the rarity Length, which runs past a list with one picture per
// rarity and so leaves the sprite alone.
void UnlockGemInBird::ShowGem() {
    UnlockManager* unlocks = UnlockManager::Instance();
    UnlockGem* gem = unlocks != nullptr ? unlocks->GetUnlockGem() : nullptr;
    if (gem == nullptr || gemSprite == nullptr) return;
    // An owed avatar rides a later gem: the picture is its own rarity's.
    auto rarity = static_cast<size_t>(
        unlocks->AreUnlocksAvailable() ? unlocks->GetAvatarToUnlockRarity() : gem->avatarRarity());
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
        // A second gem bird still about after the unlock was taken is an ordinary kill.
        if (!unlocks->AreUnlocksAvailable()) return;
        const engine::Template* avatar = UnlockManager::ConsumeNextUnlock();
        // The cloud comes first: the unlock state's entry may run inside the advance and looks
        // for it.
        auto defend = std::static_pointer_cast<DefendState>(manager->gameState);
        if (HandOverGem(avatar) == nullptr) {
            // Without its stage the avatar is given at once rather than lost.
            Log::e("Unlock gem in bird: no gem cloud; the avatar is unlocked without its stage");
            // The unlock is already counted and noted as owed at this point; UnlockAvatar also
            // clears that note.
            UnlockManager::UnlockAvatar(avatar);
            return;
        }
        // The local shared pointer keeps the defend state alive through this call, even if the
        // manager's state is replaced meanwhile.
        defend->AdvanceToUnlock();
        return;
    }
    // Reached when the bird went without a kill by the player or died outside the defend phase.
    // With nothing pending the call does nothing.
    unlocks->CancelUnlock();
}

/*
 * Takes an unlocked avatar from a tapped gem to copies placed in tower slots. Generate ties the
 * cloud to a slot, taps are counted until the break animation starts, and that animation's event
 * calls Unlock, which spawns the avatar and fills the stack. Closing the stats, or a delay for an
 * avatar already owned, moves the cloud to its second-stage slot. Each placement through
 * SwapAvatar takes one copy off the stack and the saved stock together, and the last one destroys
 * the cloud.
 */
#include "avatars/UnlockAvatarCloud.h"

#include <algorithm>

#include "avatars/AvatarCloudFactory.h"
#include "avatars/AvatarSettings.h"
#include "avatars/AvatarSlot.h"
#include "avatars/CloudSlot.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "core/SmoothFollow.h"
#include "core/Utils.h"
#include "economy/UnlockManager.h"
#include "economy/UnlockReferences.h"
#include "economy/UnlockState.h"
#include "economy/UnlockUIPanel.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Trace.h"
#include "ui/UIWidgetMaker.h"

namespace {

// Null when there is no manager or the game is in another state, so callers must test the result.
UnlockState* CurrentUnlockState() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? dynamic_cast<UnlockState*>(manager->gameState.get()) : nullptr;
}

} // namespace

void UnlockAvatarCloud::Generate(CloudSlot* cloudSlot) {
    // Read now because Unlock later registers the avatar, after which the question could no longer
    // tell a first unlock from a repeat. The template must be set before this call.
    firstTime = !UnlockManager::IsAvatarUnlocked(avatarTemplate);
    if (smoothFollow == nullptr) smoothFollow = gameObject()->GetComponent<SmoothFollow>();
    if (cloudSlot != nullptr) {
        if (smoothFollow != nullptr) smoothFollow->SetTarget(cloudSlot->transform());
        cloudSlot->cloud = gameObject();
    }
    followedSlot_ = cloudSlot;
}

void UnlockAvatarCloud::Start() {
    AvatarCloud::Start();
    animator = gameObject()->GetComponentInChildren<engine::Animator>();
    // The gem, not the cloud, sits where the cloud was made.
    if (gemSprite != nullptr) {
        // Moving back by the gem's local offset puts the gem on the old spot: a gem at local (0,
        // 0.5, 0) lowers the cloud by 0.5.
        transform()->SetPosition(transform()->position() - gemSprite->transform()->localPosition());
        gemBaseColor = gemSprite->color();
    }
    CurrentUnlockCloud = this;
}

void UnlockAvatarCloud::OnPointerDown(engine::PointerEventData& data) {
    if (!interactable) return;
    if (locked) {
        LockedClick();
    } else {
        AvatarCloud::OnPointerDown(data);
    }
}

void UnlockAvatarCloud::LockedClick() {
    GameManager* manager = GameManager::Instance();
    engine::Audio::PostEvent(GEM_TAP_SFX, manager != nullptr ? manager->gameObject() : nullptr);
    ++clicks;
    // The colour runs from the gem's own to white: with seven taps needed, the first gives 1/7,
    // about 0.14, and the seventh gives 1. Without the cast, integer division would stay at 0
    // until the last tap.
    if (gemSprite != nullptr)
        gemSprite->SetColor(engine::Color::Lerp(gemBaseColor, {1, 1, 1, 1},
                                                static_cast<float>(clicks) / clicksToUnlock));
    if (clicks < clicksToUnlock) {
        if (animator != nullptr) animator->Play(NORMAL_CLICK, 0, 0);
        return;
    }
    // The zoom belongs to the unlock stage; a gem tapped during a genie visit just breaks.
    if (UnlockState* state = CurrentUnlockState()) state->UnlockZoom();
    engine::Audio::PostEvent(GEM_BREAK_SFX, manager != nullptr ? manager->gameObject() : nullptr);
    if (animator != nullptr) animator->Play(FINAL_CLICK);
    // Further taps are ignored while the gem breaks; Unlock turns them on again.
    interactable = false;
}

void UnlockAvatarCloud::Unlock() {
    locked = false;
    interactable = true;
    if (cloudSprite != nullptr) cloudSprite->SetEnabled(true);
    if (gemSprite != nullptr) gemSprite->gameObject()->SetActive(false);
    // A first unlock waits for the player to close the stats panel; a repeat shows no panel and
    // calls the same handler after a delay. Either callback may come after the cloud is gone,
    // hence the null tests on the captured reference.
    if (firstTime) {
        if (UIWidgetMaker* maker = UIWidgetMaker::Instance())
            maker->MakeFusedAvatarStats(
                AvatarSettings::GetSettings(avatarTemplate),
                [self = engine::Ref<UnlockAvatarCloud>(this)] {
                    if (self != nullptr) self->OnCloseStats();
                },
                false);
    } else {
        StartRoutine(Utils::DelayedExecute(
            [self = engine::Ref<UnlockAvatarCloud>(this)] {
                if (self != nullptr) self->OnCloseStats();
            },
            3));
    }
    // Runs before UnlockAvatar below, so this copy's targetable flag reflects the state before
    // this unlock. Copies spawned later by SwapAvatar ask again.
    SpawnAvatar();
    // The copies are counted first, so that whoever hears of the unlock can read them.
    const AvatarSettings* settings = AvatarSettings::GetSettings(avatarTemplate);
    SetStack(firstTime
                 ? 1
                 : UnlockManager::CalculateAvatarCountForRating(
                       settings != nullptr ? settings->rarity : ::Avatar::AvatarRarity::Basic));
    engine::Trace::Emit(
        "AvatarUnlocked",
        {{"avatar", settings != nullptr ? settings->avatarName : ""}, {"copies", stack}});
    UnlockManager::UnlockAvatar(avatarTemplate);
    UpdatePrice();
}

void UnlockAvatarCloud::SpawnAvatar() {
    AvatarCloud::SpawnAvatar();
    if (currentAvatar == nullptr) return;
    currentAvatar->origin = ::Avatar::Origin::unlock;
    currentAvatar->SetTargetable(UnlockManager::IsAvatarUnlocked(avatarTemplate));
}

void UnlockAvatarCloud::SetStack(int copies) {
    // The stock moves by the difference from the old stack, so that must still be in place here:
    // going from 0 to 3 adds three, from 3 to 2 takes one off. The stock is held at zero or above.
    if (AvatarSettings* settings = AvatarSettings::GetSettings(avatarTemplate))
        settings->SetStock(std::max(0, settings->stock() + copies - stack));
    stack = copies;
}

void UnlockAvatarCloud::UpdatePrice() {
    // The old tag goes before a new one is made. A stack of one or none shows no tag.
    if (priceTag != nullptr) Pool::Destroy(priceTag.get());
    priceTag.Reset();
    if (stack > 1) priceTag = GenerateStack(stack, priceTransform.get());
}

void UnlockAvatarCloud::OnCloseStats() {
    UnlockState* state = CurrentUnlockState();
    // A late callback does nothing once the state has changed or another cloud has become the
    // current one.
    if (state == nullptr || state->unlockCloud.get() != this) return;
    state->OnCloseStats();
    // The first slot is released before the cloud registers with the second, so the two don't both
    // claim it.
    if (followedSlot_ != nullptr) followedSlot_->cloud.Reset();
    GameManager* manager = GameManager::Instance();
    UnlockReferences* refs = manager != nullptr ? manager->unlockReferences.get() : nullptr;
    if (refs == nullptr || refs->unlockCloudStage2Transform == nullptr) return;
    if (smoothFollow != nullptr) smoothFollow->SetTarget(refs->unlockCloudStage2Transform.get());
    if (auto* stage2 = refs->unlockCloudStage2Transform->GetComponent<CloudSlot>()) {
        stage2->cloud = gameObject();
        followedSlot_ = stage2;
    }
}

void UnlockAvatarCloud::Flash() {
    UnlockState* state = CurrentUnlockState();
    if (state != nullptr && state->HasPanel()) state->GetUI()->Flash();
}

void UnlockAvatarCloud::SwapAvatar(AvatarSlot* slot) {
    if (currentAvatar == nullptr || slot == nullptr) return;
    ::Avatar* replaced = slot->Avatar();
    // The same avatar, wherever it came from: nothing to change.
    if (replaced != nullptr && replaced->avatarId == currentAvatar->avatarId) {
        dragging = false;
        return;
    }
    ::Avatar* placed = currentAvatar.get();
    slot->Avatar(placed);
    if (replaced != nullptr) HandleSwap(replaced, true);
    SetStack(stack - 1);
    dragging = false;
    FinishPlacing(placed, replaced);
    // Let go before the cloud can be destroyed, because OnDestroy destroys the avatar still held
    // here, which would be the one just placed.
    currentAvatar.Reset();
    // With three copies, the first placement leaves 2 and a new tag, the second leaves 1 and no
    // tag, and the third leaves 0 and ends the cloud.
    if (stack <= 0) {
        Pool::Destroy(gameObject());
        return;
    }
    // The drag may have left the cloud elsewhere, so it returns to its target before the next copy
    // is spawned.
    if (smoothFollow != nullptr && smoothFollow->GetTarget() != nullptr)
        transform()->SetPosition(smoothFollow->GetTarget()->position());
    SpawnAvatar();
    UpdatePrice();
}

void UnlockAvatarCloud::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "Unlock") {
        Unlock();
    } else if (event.functionName == "Flash") {
        Flash();
    }
}

void UnlockAvatarCloud::OnDestroy() {
    AvatarCloud::OnDestroy();
    // Copies not placed are in the stock already.
    if (priceTag != nullptr) Pool::Destroy(priceTag.get());
    priceTag.Reset();
    if (currentAvatar != nullptr) engine::Destroy(currentAvatar->gameObject());
    currentAvatar.Reset();
    // A newer cloud may have taken this place already, and its entry must stay.
    if (CurrentUnlockCloud.get() == this) CurrentUnlockCloud.Reset();
}

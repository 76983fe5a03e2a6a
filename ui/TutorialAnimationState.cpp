/*
 * Plays the intro as a game state and hands over to the tutorial. OnEnter empties the tower, loads
 * the saved record, sets up camera, animation and screen, and gives the starting coins. OnUpdate
 * then watches the animator and calls AdvanceState once the clip has run through. The change of
 * state leads to OnExit, which starts the gameplay music, removes the intro object and seats the
 * first avatar. With no animator to watch, OnEnter advances by itself.
 */
#include "ui/TutorialAnimationState.h"

#include "avatars/Avatar.h"
#include "avatars/AvatarSlot.h"
#include "core/CameraController.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "defend/Flippable.h"
#include "defend/TutorialDefendState.h"
#include "economy/CoinGiver.h"
#include "economy/UnlockManager.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"
#include "services/Services.h"
#include "ui/ScreenCanvas.h"
#include "ui/TutorialAnimationReferences.h"

using MarrowgateUtils::Log;
using MarrowgateUtils::Services;

namespace {

// Gives null both for a missing manager and for missing references, so callers need one test.
TutorialAnimationReferences* References(GameManager* manager) {
    return manager != nullptr ? manager->tutorialAnimationReferences.get() : nullptr;
}

// A new game starts from an empty tower: the crew the scene seats is a returning player's, and
// the intro brings the first avatar itself.
void ClearTower(GameManager& manager) {
    for (const engine::Ref<AvatarSlot>& slot : manager.avatarSlots) {
        if (slot == nullptr || slot->IsFree()) continue;
        // Fetched before the slot is emptied, because afterwards the slot no longer leads to the
        // avatar. The slot lets go first, so it never holds an object that has been given to
        // Pool::Destroy.
        engine::GameObject* avatar = slot->Avatar()->gameObject();
        slot->Avatar(nullptr);
        Pool::Destroy(avatar);
    }
}

} // namespace

void TutorialAnimationState::LoadRecord() {
    if (storage == nullptr) storage = &Services::GetInstance().GetPersistentStorage();
    // Only a record of exactly this version is loaded. One stored as 27 against a SAVE_VERSION of
    // 28 falls through to a fresh Memento, whose firstCoinsGiven is false, and so does a load that
    // returns null.
    if (storage->HasKey(SAVE_KEY) && storage->GetKeyVersion(SAVE_KEY) == SAVE_VERSION) {
        memento = storage->Load<Memento>(SAVE_KEY, false);
        if (memento != nullptr) return;
    }
    memento = std::make_shared<Memento>();
    storage->Register(SAVE_KEY, memento, SAVE_VERSION, false);
}

engine::Routine TutorialAnimationState::OnEnter() {
    GameManager* manager = GameManager::Instance();
    TutorialAnimationReferences* refs = References(manager);
    if (manager != nullptr) ClearTower(*manager);
    LoadRecord();
    engine::Audio::SetState("gameplaystate", "genie");
    if (CameraController* rig = CameraController::Instance();
        rig != nullptr && refs != nullptr && refs->cameraReference != nullptr) {
        rig->SetPosition(refs->cameraReference->position());
        rig->SetZoom(0);
    }
    if (refs != nullptr && refs->introAnimationTemplate != nullptr) {
        engine::GameObject* intro = refs->introAnimationTemplate->Instantiate();
        intro->transform()->SetParent(refs->transform(), false);
        introObject_ = intro;
        tutorialAnimator = intro->GetComponentInChildren<engine::Animator>();
        engine::Audio::PostEvent("intro_sequence", intro);
    }
    if (refs != nullptr && refs->tutorialScreen != nullptr)
        ScreenCanvas::AddScreen(refs->tutorialScreen);
    // Relies on LoadRecord having run, as memento is not tested for null. The flag is set only
    // once a giver has taken the coins, so without a CoinGiver they stay due for a later entry.
    if (!memento->firstCoinsGiven && startingCoins >= 1) {
        if (CoinGiver* giver = CoinGiver::Instance()) {
            giver->GiveCoins({COINS_ORIGIN, COINS_ORIGIN, COINS_ORIGIN}, startingCoins, "");
            memento->firstCoinsGiven = true;
        }
    }
    // Without an animation there is nothing to wait for: a frame for the scene to settle, then
    // on to the tutorial rather than stay here for ever.
    if (tutorialAnimator == nullptr) {
        Log::e("TutorialAnimationState: no intro animation; going on to the tutorial");
        // OnUpdate returns early while there is no animator, so it cannot advance a second time
        // during this frame.
        co_await engine::NextFrame{};
        AdvanceState();
    }
}

void TutorialAnimationState::OnUpdate() {
    // advancing_ stops later frames from asking for the same state change again while the first is
    // still under way.
    if (tutorialAnimator == nullptr || advancing_) return;
    // normalizedTime counts passes of the clip: 0.5 is halfway, 1 is the end of the first pass.
    if (tutorialAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime < 1) return;
    // During a blend the current state may already be past 1 with another still to come, so the
    // check waits for the blend to end.
    if (tutorialAnimator->IsInTransition(0)) return;
    AdvanceState();
}

void TutorialAnimationState::AdvanceState() {
    // Set before ChangeState, so anything that runs inside that call already sees it.
    advancing_ = true;
    if (GameManager* manager = GameManager::Instance()) manager->ChangeState<TutorialDefendState>();
}

engine::Routine TutorialAnimationState::OnExit() {
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr) engine::Audio::PostEvent("music_gameplay_start", manager->gameObject());
    if (tutorialAnimator != nullptr) {
        if (introObject_ != nullptr) Pool::Destroy(introObject_.get());
        PlaceFirstAvatar();
    }
    co_return;
}

void TutorialAnimationState::PlaceFirstAvatar() {
    GameManager* manager = GameManager::Instance();
    const UnlockManager* unlocks = UnlockManager::Instance();
    // The order matters: the list must be known to have an entry before its first one is read.
    if (manager == nullptr || manager->avatarSlots.empty() || manager->avatarSlots[0] == nullptr)
        return;
    // No unlocked avatar would be a broken save or scene: the tutorial goes on with an empty
    // tower rather than read past the list.
    if (unlocks == nullptr || unlocks->GetAvailableAvatars().empty()) {
        Log::e("TutorialAnimationState: no available avatar to put on the tower");
        return;
    }
    const engine::Template* first = unlocks->GetAvailableAvatars().front();
    auto* avatar = first != nullptr ? first->Instantiate()->GetComponent<Avatar>() : nullptr;
    if (avatar == nullptr) {
        Log::e("TutorialAnimationState: the first available avatar's template has no avatar");
        return;
    }
    avatar->Initialize(first);
    manager->avatarSlots[0]->Avatar(avatar);
    if (auto* collider = avatar->GetComponent<engine::Collider>()) collider->SetEnabled(false);
    avatar->SetSortingLayerAndOrder("Action", 1);
    if (avatar->art != nullptr) {
        if (auto* flip = avatar->art->GetComponent<Flippable>())
            flip->SetDirection(Flippable::FlipDirection::Right);
    }
    if (engine::Animator* animator = avatar->animator()) animator->SetTrigger("InstantVisible");
}

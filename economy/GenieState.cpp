/*
 * Stages the genie's visit: OnEnter eases the difficulty after a completed level, places a genie,
 * moves the camera, idles the avatars in their slots and gives the gift gems. It subscribes to
 * opened jars as its final step, and from then on OnVaseOpened decides when the visit gives way to
 * VaseOpenedState. OnExit drops that subscription, so the handler is bound to the time between the
 * two calls.
 */
#include "economy/GenieState.h"

#include "economy/CoinGiver.h"

#include "avatars/AvatarSlot.h"
#include "core/BuildState.h"
#include "core/CameraController.h"
#include "core/CameraMovement.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "defend/Flippable.h"
#include "economy/Genie.h"
#include "economy/GenieReferences.h"
#include "economy/RewardVase.h"
#include "economy/VaseOpenedState.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "monetisation/IStore.h"
#include "services/IPersistentStorage.h"
#include "services/RemoteGameDesign.h"
#include "services/Services.h"

namespace {

// The bool result lets a function-local static run this once.
bool RegisterParams() {
    MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<GenieState>();
    return true;
}

} // namespace

engine::Routine GenieState::OnEnter() {
    // Runs at the first entry only, ahead of the first use of difficultyGenieDecrement below.
    static const bool registered = RegisterParams();
    (void)registered;
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) co_return;
    if (BuildState::lastBuildLvlCompleted)
        manager->DecreaseDifficultyLevel(difficultyGenieDecrement);
    engine::Audio::SetState(GAMEPLAY_SOUND_GROUP, GENIE_WISE_STATE);
    // Without references the genie, the camera move and the gift are skipped, yet the avatars
    // still idle and the jar handler is still added.
    GenieReferences* refs = manager->genieReferences.get();
    if (refs != nullptr && refs->geniePrefab != nullptr) {
        engine::GameObject* go = refs->geniePrefab->Instantiate();
        go->transform()->SetParent(refs->genieReference.get(), false);
        genie = go->GetComponent<Genie>();
        if (genie != nullptr) genie->Enter();
    }
    if (CameraController* rig = CameraController::Instance(); rig != nullptr && refs != nullptr) {
        if (refs->cameraReference != nullptr)
            rig->SetPosition(
                refs->cameraReference->position(),
                std::make_unique<CameraSmoothPositioning>(Genie::CAMERA_MOVEMENT_TIME));
        rig->SetZoom(refs->cameraZoom, std::make_unique<CameraSmoothZoom>(Genie::CAMERA_ZOOM_TIME));
    }
    for (const engine::Ref<AvatarSlot>& slot : manager->avatarSlots) {
        // The slot must be occupied, as its avatar is dereferenced right away.
        if (slot == nullptr || slot->IsFree()) continue;
        Avatar* avatar = slot->Avatar();
        avatar->ChangeState<AvatarIdle>();
        if (avatar->flippable != nullptr)
            avatar->flippable->SetDirection(Flippable::FlipDirection::Right);
    }
    auto& services = MarrowgateUtils::Services::GetInstance();
    if (CoinGiver* wallet = CoinGiver::Instance(); wallet != nullptr && refs != nullptr)
        wallet->GiveGems(refs->giftGems, false);
    if (MarrowgateUtils::IStore* store = services.GetStore())
        GameEventDispatcher::GemsChanged(store->GetVCCount("gems"));
    services.GetPersistentStorage().SaveAll();
    GameEventDispatcher::OnVaseOpened.Add(this, &GenieState::OnVaseOpened);
}

engine::Routine GenieState::OnExit() {
    GameEventDispatcher::OnVaseOpened.Remove(this, &GenieState::OnVaseOpened);
    co_return;
}

void GenieState::OnVaseOpened(Vase* vase) {
    // A RewardVase leaves the visit running, with the handler ready for the next jar; any other
    // kind ends it.
    if (dynamic_cast<RewardVase*>(vase) != nullptr) return;
    if (GameManager* manager = GameManager::Instance()) manager->ChangeState<VaseOpenedState>();
}

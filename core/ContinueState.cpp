#include "core/ContinueState.h"

#include "core/CameraController.h"
#include "core/ContinueReferences.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "economy/CoinsVase.h"
#include "economy/Genie.h"
#include "economy/RewardVase.h"
#include "economy/VaseOpenedState.h"
#include "economy/Vases.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "ui/ScreenCanvas.h"

namespace {
// Seconds the camera takes to reach the menu's view.
constexpr float CAMERA_MOVE_TIME = 2;
} // namespace

engine::Routine ContinueState::OnEnter() {
    GameEventDispatcher::OnVaseOpened.Add(this, &ContinueState::OnVaseOpened);
    engine::Audio::SetState(GAMEPLAY_SOUND_GROUP, CONTNUE_SOUND_STATE);
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->continueReferences != nullptr) {
        ContinueReferences& refs = *manager->continueReferences;
        CameraController* rig = CameraController::Instance();
        if (rig != nullptr && refs.cameraReference != nullptr) {
            rig->SetPosition(refs.cameraReference->position(),
                             std::make_unique<CameraSmoothPositioning>(CAMERA_MOVE_TIME));
            rig->SetZoom(refs.cameraZoom, std::make_unique<CameraSmoothZoom>(CAMERA_MOVE_TIME));
        }
        ScreenCanvas::AddScreen(refs.mainScreen);
        SetUpGenie();
    }
    co_return;
}

void ContinueState::SetUpGenie() {
    GameManager* manager = GameManager::Instance();
    ContinueReferences& refs = *manager->continueReferences;
    genie = Genie::currentGenie;
    if (genie != nullptr) {
        if (refs.genieReference != nullptr)
            genie->transform()->SetParent(refs.genieReference.get(), true);
    } else if (refs.genieTemplate != nullptr) {
        engine::GameObject* made = refs.genieTemplate->Instantiate(refs.genieReference.get());
        genie = made != nullptr ? made->GetComponent<Genie>() : nullptr;
    }
    Vases* shelf = genie != nullptr ? genie->vases.get() : nullptr;
    if (shelf == nullptr) return;
    CoinsVase* coins = shelf->AddCoinsVase(0, manager->coinsLevel());
    shelf->AddWatchAdVase(coins, 1);
    if (manager->rewardAvailable())
        shelf->AddRewardVase(true, manager->rewardLevel());
    else
        shelf->AddGhostVase(-1);
}

void ContinueState::OnVaseOpened(Vase* vase) {
    if (dynamic_cast<RewardVase*>(vase) != nullptr) return;
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    ScreenCanvas::AddScreen(manager->gameplayScreen);
    manager->ChangeState<VaseOpenedState>();
}

engine::Routine ContinueState::OnExit() {
    GameEventDispatcher::OnVaseOpened.Remove(this, &ContinueState::OnVaseOpened);
    co_return;
}

#include "economy/VaseOpenedState.h"

#include <memory>

#include "avatars/GoToFussionScreenButton.h"
#include "core/CameraController.h"
#include "core/ContinueState.h"
#include "core/GameManager.h"
#include "core/GameOverState.h"
#include "economy/Genie.h"
#include "economy/VaseOpenedReferences.h"
#include "economy/Vases.h"
#include "engine/Audio.h"

engine::Routine VaseOpenedState::OnEnter() {
    genie = Genie::currentGenie;
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) co_return;
    CameraController* camera = CameraController::Instance();
    if (camera != nullptr && manager->vaseOpenedReferences != nullptr &&
        manager->vaseOpenedReferences->cameraReference != nullptr) {
        const VaseOpenedReferences& refs = *manager->vaseOpenedReferences;
        camera->SetPosition(refs.cameraReference->position(),
                            std::make_unique<CameraSmoothPositioning>(CAMERA_TIME));
        camera->SetZoom(refs.cameraZoom, std::make_unique<CameraSmoothZoom>(CAMERA_TIME));
    }
    // Held, not borrowed: the music wait below may outlive the manager's own reference to it.
    const std::shared_ptr<GameState> previousState = manager->prevGameState;
    GameState* previous = previousState.get();
    if (dynamic_cast<ContinueState*>(previous) != nullptr) {
        engine::Audio::PostEvent("music_menu_stop", manager->gameObject());
        co_await engine::WaitForSeconds(MUSIC_DELAY);
        engine::Audio::PostEvent("music_gameplay_start", manager->gameObject());
    }
    // While the fusion introduction is due the run leads back to the menu, not to more jars.
    if (GoToFussionScreenButton::requiredFusionTutorial()) co_return;
    // The refill waits for the opening's other handlers: the prize stage sends the whole shelf to
    // the sink, which would otherwise take the new jars with it.
    co_await engine::NextFrame{};
    Vases* shelf = genie != nullptr ? genie->vases.get() : nullptr;
    if (shelf == nullptr) co_return;
    if (dynamic_cast<GameOverState*>(previous) == nullptr)
        shelf->AddCoinsVase(manager->coinsLevel());
    if (manager->rewardAvailable())
        shelf->AddRewardVase(true, manager->rewardLevel());
    else
        shelf->AddGhostVase(-1);
    shelf->AddGemsVase();
}

engine::Routine VaseOpenedState::OnExit() {
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr) engine::Audio::PostEvent("genie_bye", manager->gameObject());
    while (genie != nullptr) co_await engine::NextFrame{};
    if (CameraController* camera = CameraController::Instance()) camera->SetZoom(0);
}

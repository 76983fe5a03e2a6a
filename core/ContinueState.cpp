#include "core/ContinueState.h"

#include "core/CameraController.h"
#include "core/ContinueReferences.h"
#include "core/GameManager.h"
#include "engine/Audio.h"
#include "ui/ScreenCanvas.h"

namespace {
// Seconds the camera takes to reach the menu's view.
constexpr float CAMERA_MOVE_TIME = 2;
} // namespace

engine::Routine ContinueState::OnEnter() {
    engine::Audio::SetState(GAMEPLAY_SOUND_GROUP, CONTNUE_SOUND_STATE);
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->continueReferences != nullptr) {
        ContinueReferences& refs = *manager->continueReferences;
        ScreenCanvas::AddScreen(refs.mainScreen);
        CameraController* rig = CameraController::Instance();
        if (rig != nullptr && refs.cameraReference != nullptr) {
            rig->SetPosition(refs.cameraReference->position(),
                             std::make_unique<CameraSmoothPositioning>(CAMERA_MOVE_TIME));
            rig->SetZoom(refs.cameraZoom, std::make_unique<CameraSmoothZoom>(CAMERA_MOVE_TIME));
        }
    }
    co_return;
}

/*
 * Moves the camera between the menu and the fusion place and opens the fusion screen on arrival.
 * In and Out each stop what is running and start one movement routine; a separate fade routine
 * darkens the camera overlay alongside it. The way in hides its jump to the fusion place behind
 * full black, so the fade's timing has to match the movement's.
 */
#include "avatars/FusionSceneTransition.h"

#include <memory>

#include "core/CameraController.h"
#include "core/CameraMovement.h"
#include "core/ContinueReferences.h"
#include "core/GameManager.h"
#include "economy/DailyGiftController.h"
#include "economy/GenieUIPanel.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ui/GeneralUI.h"
#include "ui/ScreenCanvas.h"
#include "ui/TutorialHandManager.h"

namespace {

constexpr float FINAL_ZOOM_TIME = 0.4f;
constexpr float FADE_OUT_TIME = 0.2f;

// Null when the manager or its references are missing; callers then skip the move but still change
// the zoom.
engine::Transform* MenuReference(bool fusion) {
    const GameManager* manager = GameManager::Instance();
    const ContinueReferences* refs =
        manager != nullptr ? manager->continueReferences.get() : nullptr;
    if (refs == nullptr) return nullptr;
    return fusion ? refs->fusionCameraReference.get() : refs->cameraReference.get();
}

} // namespace

void FusionSceneTransition::Start() {
    if (root != nullptr) root->SetActive(false);
}

// Both routines drive the same camera, so an older one left running would fight with the new one.
void FusionSceneTransition::StopAll() {
    StopRoutine(move_);
    StopRoutine(fade_);
}

void FusionSceneTransition::In(bool pauseGame) {
    StopAll();
    move_ = StartRoutine(TransitionIn(pauseGame));
}

void FusionSceneTransition::Out() {
    StopAll();
    move_ = StartRoutine(TransitionOut());
}

engine::Routine FusionSceneTransition::TransitionIn(bool pauseGame) {
    if (root != nullptr) root->SetActive(true);
    if (GeneralUI* hud = GeneralUI::Instance()) {
        hud->ShowFusionBtn(false);
        hud->ShowSettingsBtn(false);
        hud->ShowProgressBtn(false);
    }
    CameraController* camera = CameraController::Instance();
    if (camera != nullptr) {
        if (engine::Transform* to = MenuReference(true))
            camera->SetPosition(to->position(), std::make_unique<CameraCurvePositioning>(
                                                    transitionZoomDuration, moveInCurve));
        camera->SetZoom(transitionZoom, std::make_unique<CameraCurveZoom>(transitionZoomDuration,
                                                                          transitionZoomInCurve));
    }
    // The fade waits three quarters of the zoom and takes the last quarter. For a zoom of 1 second
    // it starts at 0.75 and is black at 1, when the wait below ends and the camera jumps.
    fade_ = StartRoutine(Fade(0, 1, engine::Color::black(), transitionZoomDuration / 4,
                              transitionZoomDuration * 3 / 4));
    co_await engine::WaitForSeconds(transitionZoomDuration);
    if (camera != nullptr) {
        if (cameraRef != nullptr)
            camera->SetPosition(cameraRef->position(),
                                std::make_unique<CameraInstantPositioning>());
        // The instant zoom sets the starting point one unit below finalZoom, and the curve then
        // eases over that last unit while the picture fades back in.
        camera->SetZoom(finalZoom - 1, std::make_unique<CameraInstantZoom>());
        camera->SetZoom(finalZoom,
                        std::make_unique<CameraCurveZoom>(FINAL_ZOOM_TIME, finalZoomInCurve));
    }
    // During a run the screen is handed to Pause, so that the game stops under it; otherwise it is
    // simply added.
    GameManager* manager = GameManager::Instance();
    if (pauseGame && manager != nullptr && manager->IsPlaying())
        manager->Pause(fusionScreenTemplate);
    else
        ScreenCanvas::AddScreen(fusionScreenTemplate);
    fade_ = StartRoutine(Fade(1, 0, engine::Color::black(), FADE_OUT_TIME, 0));
    if (TutorialHandManager* hands = TutorialHandManager::Instance()) hands->EnableDragToFuse();
}

engine::Routine FusionSceneTransition::TransitionOut() {
    if (TutorialHandManager* hands = TutorialHandManager::Instance()) hands->DisableDragToFuse();
    if (CameraController* camera = CameraController::Instance()) {
        // Places the camera at once at the menu's fusion reference, where the way in ended its
        // glide, and then plays the glide back to the normal menu position.
        if (engine::Transform* from = MenuReference(true))
            camera->SetPosition(from->position(), std::make_unique<CameraInstantPositioning>());
        camera->SetZoom(transitionZoom, std::make_unique<CameraInstantZoom>());
        if (engine::Transform* to = MenuReference(false))
            camera->SetPosition(to->position(), std::make_unique<CameraCurvePositioning>(
                                                    transitionZoomDuration, moveOutCurve));
        camera->SetZoom(0, std::make_unique<CameraCurveZoom>(transitionZoomDuration, zoomOutCurve));
    }
    co_await engine::WaitForSeconds(transitionZoomDuration);
    if (DailyGiftController* gift = DailyGiftController::Instance()) gift->ShowScreen();
    // The fusion place stays active until the camera has finished moving away.
    if (root != nullptr) root->SetActive(false);
    // The menu came back while the platform was still shown, which kept the genie's ready button
    // off; with fusion closed the player can start a run again.
    if (GenieUIPanel* panel = GenieUIPanel::CurrentPanel.get()) panel->CheckReadyButton();
}

engine::Routine FusionSceneTransition::Fade(float from, float to, engine::Color color, float time,
                                            float delay) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    CameraController* camera = CameraController::Instance();
    float timer = 0;
    while (true) {
        timer += engine::Time::deltaTime();
        // Testing this first means a time of 0 finishes on the first pass without dividing by
        // zero, and the last step lands exactly on the target even when a frame overshoots.
        const bool done = timer >= time;
        color.a = done ? to : from + (to - from) * timer / time;
        if (camera != nullptr) camera->SetOverlayColor(color);
        if (done) co_return;
        co_await engine::NextFrame{};
    }
}

/*
 * Passes straight through to the next state. OnEnter silences the audio, places the camera if the
 * scene supplies a reference, and calls AdvanceState without waiting for a frame. AdvanceState
 * then picks the tutorial or the continue state.
 */
#include "core/IntroState.h"

#include "core/CameraController.h"
#include "core/ContinueState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GamePlayStats.h"
#include "core/IntroReferences.h"
#include "engine/Audio.h"
#include "ui/TutorialAnimationState.h"

engine::Routine IntroState::OnEnter() {
    engine::Audio::StopAll();
    GameManager* manager = GameManager::Instance();
    CameraController* rig = CameraController::Instance();
    if (rig != nullptr && manager != nullptr && manager->introReferences != nullptr &&
        manager->introReferences->cameraReference != nullptr) {
        rig->SetPosition(manager->introReferences->cameraReference->position());
        rig->SetZoom(0);
    }
    if (manager != nullptr) manager->UpdateAvatarsSoundState();
    AdvanceState();
    co_return;
}

void IntroState::AdvanceState() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    int height = manager->gameplayStats != nullptr ? manager->gameplayStats->Height() : 0;
    // Missing statistics count as height 0 and so lead to the tutorial. This branch returns before
    // the menu music and GameStart, which belong to resuming alone.
    if (height <= 0) {
        manager->ChangeState<TutorialAnimationState>();
        return;
    }
    engine::Audio::SetState("menu", "main");
    engine::Audio::PostEvent("music_title", manager->gameObject());
    engine::Audio::PostEvent("music_menu_start", manager->gameObject());
    manager->ChangeState<ContinueState>();
    // Sent after the change to ContinueState has been requested, not before.
    GameEventDispatcher::GameStart();
}

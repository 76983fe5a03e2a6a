/*
 * Sends a button's click to GameManager::Pause with the screen during a run if pauseGame is set,
 * and otherwise straight to the screen stack.
 */
#include "ui/SwitchScreenCanvasBtn.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/UIControls.h"
#include "ui/ScreenCanvas.h"

void SwitchScreenCanvasBtn::Start() {
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.Add(this, &SwitchScreenCanvasBtn::OnClick);
}

void SwitchScreenCanvasBtn::OnClick() {
    GameManager* manager = GameManager::Instance();
    // Without a game manager the screen is simply added.
    if (pauseGame && manager != nullptr && manager->IsPlaying()) {
        manager->Pause(screen);
    } else {
        ScreenCanvas::AddScreen(screen);
    }
}

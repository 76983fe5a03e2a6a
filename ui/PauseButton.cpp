/*
 * Passes presses on to the game manager and colours the images by its Paused flag. Both pause
 * events call the same Colour method, which reads the flag afresh and needs no word of which event
 * came.
 */
#include "ui/PauseButton.h"

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "engine/UIGraphics.h"
#include "ui/ScreenCanvas.h"

void PauseButton::Start() {
    // The button may be made while the game is already paused, with no event to follow, so it
    // takes its colour now.
    Colour();
    GameEventDispatcher::OnGamePaused.Add(this, &PauseButton::Colour);
    GameEventDispatcher::OnGameUnpaused.Add(this, &PauseButton::Colour);
}

void PauseButton::OnDestroy() {
    GameEventDispatcher::OnGamePaused.Remove(this, &PauseButton::Colour);
    GameEventDispatcher::OnGameUnpaused.Remove(this, &PauseButton::Colour);
}

void PauseButton::Colour() {
    GameManager* manager = GameManager::Instance();
    bool paused = manager != nullptr && manager->Paused;
    for (const ImageColors& entry : images) {
        if (entry.image != nullptr)
            entry.image->SetColor(paused ? entry.pausedColor : entry.unpauseColor);
    }
}

void PauseButton::OnPause() {
    // The pause page must not start while it is still entering or leaving.
    if (ScreenCanvas::InTransition()) return;
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    if (manager->Paused) {
        manager->UnpauseWithCoundown();
    } else {
        // Null names no page of the button's own, where PauseAndGoto passes one.
        manager->Pause(nullptr);
    }
}

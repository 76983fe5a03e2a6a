/*
 * Hooks Click to the object's button, adding one if there is none, and hands its own page to the
 * game manager's Pause.
 */
#include "ui/PauseAndGoto.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/UIControls.h"

void PauseAndGoto::Start() {
    auto* button = GetComponent<engine::Button>();
    if (button == nullptr) button = gameObject()->AddComponent<engine::Button>();
    button->onClick.Add(this, &PauseAndGoto::Click);
}

void PauseAndGoto::Click() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || manager->Paused) return;
    manager->Pause(screen);
}

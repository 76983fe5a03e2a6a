/*
 * Applies one rule at Start and again at each state change. The rule acts only while playStarted
 * equals checkPlaying; otherwise the object stays as it is, so a Show rule never hides and a Hide
 * rule never shows.
 */
#include "core/HideOrShowOnPlayState.h"

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "engine/GameObject.h"

void HideOrShowOnPlayState::Start() {
    GameEventDispatcher::OnStateChanged.Add(this, &HideOrShowOnPlayState::OnStateChanged);
    listening_ = true;
    Check();
}

void HideOrShowOnPlayState::OnDestroy() {
    // Start adds the handler, so an object destroyed before Start has nothing to remove.
    if (listening_)
        GameEventDispatcher::OnStateChanged.Remove(this, &HideOrShowOnPlayState::OnStateChanged);
}

void HideOrShowOnPlayState::OnStateChanged(GameState*, GameState*) { Check(); }

void HideOrShowOnPlayState::Check() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || manager->playStarted != checkPlaying) return;
    if (mode == HideOrShow::Show) gameObject()->SetActive(true);
    if (mode == HideOrShow::Hide) gameObject()->SetActive(false);
}

/*
 * Listens for game state changes from Start until OnDestroy, and sets the canvas group's alpha and
 * raycast blocking by whether the new state is an IntroState.
 */
#include "ui/SettingsAndSocialScreen.h"

#include "core/GameEventDispatcher.h"
#include "core/IntroState.h"
#include "engine/GameObject.h"
#include "engine/UICanvasGroup.h"

void SettingsAndSocialScreen::Start() {
    cg = GetComponent<engine::CanvasGroup>();
    GameEventDispatcher::OnStateChanged.Add(this, &SettingsAndSocialScreen::OnStateChanged);
}

void SettingsAndSocialScreen::OnDestroy() {
    GameEventDispatcher::OnStateChanged.Remove(this, &SettingsAndSocialScreen::OnStateChanged);
}

void SettingsAndSocialScreen::OnStateChanged(GameState*, GameState* currState) {
    if (cg == nullptr) return;
    // A null state casts to null as well, so it counts as not being the intro.
    bool intro = dynamic_cast<IntroState*>(currState) != nullptr;
    cg->SetAlpha(intro ? 1.0f : 0.0f);
    cg->SetBlocksRaycasts(intro);
}

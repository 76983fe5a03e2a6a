/*
 * Turns pause and resume into alpha 0 and 1 on a canvas group, a fader or both, whichever is
 * there. Setup runs from Start for a new object and from PoolStart for a reused one.
 */
#include "ui/PauseAlphaHider.h"

#include "core/GameEventDispatcher.h"
#include "engine/GameObject.h"
#include "engine/UICanvasGroup.h"
#include "ui/Fader.h"

void PauseAlphaHider::Setup() {
    if (canvasGroup == nullptr) canvasGroup = GetComponent<engine::CanvasGroup>();
    if (fader == nullptr) fader = GetComponent<Fader>();
    // Never twice: a copy taken again from the pool subscribes anew.
    Unsubscribe();
    GameEventDispatcher::OnGamePaused.Add(this, &PauseAlphaHider::Hide);
    GameEventDispatcher::OnGameUnpaused.Add(this, &PauseAlphaHider::Show);
}

void PauseAlphaHider::Unsubscribe() {
    GameEventDispatcher::OnGamePaused.Remove(this, &PauseAlphaHider::Hide);
    GameEventDispatcher::OnGameUnpaused.Remove(this, &PauseAlphaHider::Show);
}

void PauseAlphaHider::Apply(float alpha) {
    if (canvasGroup != nullptr) {
        canvasGroup->SetAlpha(alpha);
        // With setInteractable on, controls that have vanished stop reacting too; otherwise the
        // group's own setting is left alone.
        if (setInteractable) canvasGroup->SetInteractable(alpha > 0);
    }
    if (fader != nullptr) fader->SetAlpha(alpha);
}

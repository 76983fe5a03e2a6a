/*
 * Switches the panel between its two parts: the first comes and goes through its own transition
 * controller, the second is simply activated or deactivated. Start sets the opening arrangement,
 * and a call whose object or controller is missing does nothing.
 */
#include "economy/UnlockUIPanel.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "ui/UIObjectTransitionController.h"

void UnlockUIPanel::Start() {
    SetPreUnlockUI(true);
    SetPostUnlockUI(false);
}

UIObjectTransitionController* UnlockUIPanel::PreUnlockTransition() const {
    return preUnlockUI != nullptr ? preUnlockUI->GetComponent<UIObjectTransitionController>()
                                  : nullptr;
}

void UnlockUIPanel::SetPreUnlockUI(bool value) {
    UIObjectTransitionController* transition = PreUnlockTransition();
    if (transition == nullptr) return;
    if (value)
        transition->Enter();
    else
        transition->Exit();
}

void UnlockUIPanel::SetPostUnlockUI(bool value) {
    if (postUnlockUI != nullptr) postUnlockUI->SetActive(value);
}

void UnlockUIPanel::Flash() {
    if (flashAnimator != nullptr) flashAnimator->Play(flashHash);
}

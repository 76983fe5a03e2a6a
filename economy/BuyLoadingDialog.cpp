/*
 * Shows or hides the dialog by setting the animator's flag and the canvas group together, so that
 * a hidden dialog is transparent and lets touches through.
 */
#include "economy/BuyLoadingDialog.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/UICanvasGroup.h"

const int BuyLoadingDialog::visibleHash = engine::Animator::StringToHash("Visible");

// Carries the animator's current flag over to the canvas group; without an animator the dialog
// starts hidden.
void BuyLoadingDialog::Awake() { Apply(Visible()); }

void BuyLoadingDialog::Enter() { Apply(true); }

void BuyLoadingDialog::Exit() { Apply(false); }

bool BuyLoadingDialog::Visible() const {
    const auto* animator = GetComponent<engine::Animator>();
    return animator != nullptr && animator->GetBool(visibleHash);
}

void BuyLoadingDialog::Apply(bool visible) {
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetBool(visibleHash, visible);
    if (auto* group = GetComponent<engine::CanvasGroup>()) {
        group->SetAlpha(visible ? 1.0f : 0.0f);
        group->SetBlocksRaycasts(visible);
    }
}

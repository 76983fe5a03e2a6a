/*
 * Steps a canvas group's alpha up while the screen is shown and down after a hide that is not an
 * exit. OnShow and OnHide set the flags that Update acts on.
 */
#include "ui/UIScreenAlphaHider.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/UICanvasGroup.h"

void UIScreenAlphaHider::Awake() { cg = GetComponent<engine::CanvasGroup>(); }

void UIScreenAlphaHider::OnShow(bool fromEnter) {
    isVisible = true;
    if (fromEnter && cg != nullptr) cg->SetAlpha(1);
}

void UIScreenAlphaHider::OnHide(bool toExit) {
    isVisible = false;
    if (toExit) {
        fadeOut = false;
        if (cg != nullptr) cg->SetAlpha(1);
    } else {
        fadeOut = true;
    }
}

void UIScreenAlphaHider::Update() {
    if (cg == nullptr) return;
    // A full fade takes `duration` seconds: at 0.35, a frame of 0.035 s moves the alpha by 0.1.
    float step = engine::Time::unscaledDeltaTime() / duration;
    if (isVisible && cg->alpha() < 1) cg->SetAlpha(cg->alpha() + step);
    if (fadeOut && !isVisible && cg->alpha() > 0) cg->SetAlpha(cg->alpha() - step);
}

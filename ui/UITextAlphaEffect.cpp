/*
 * Sets a canvas group's alpha from a curve over scaled time. Alpha rewinds the shared timer and
 * replaces a fade still running, so two never write at once.
 */
#include "ui/UITextAlphaEffect.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/UICanvasGroup.h"

void UITextAlphaEffect::Awake() { canvasGroup = GetComponent<engine::CanvasGroup>(); }

void UITextAlphaEffect::Alpha() {
    t = 0;
    if (fading_.IsRunning()) StopRoutine(fading_);
    fading_ = StartRoutine(Fade());
}

engine::Routine UITextAlphaEffect::Fade() {
    while (t < time) {
        t += engine::Time::deltaTime();
        if (canvasGroup != nullptr)
            canvasGroup->SetAlpha(engine::Mathf::Clamp01(alphaCurve.Evaluate(t / time)));
        co_await engine::NextFrame{};
    }
    // With a time of 0 the loop is skipped and this alone sets the alpha.
    if (canvasGroup != nullptr) canvasGroup->SetAlpha(alphaCurve.Evaluate(1));
}

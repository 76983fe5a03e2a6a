/*
 * Moves an anchored position along a curve in scaled time, leg by leg. Reset goes back to the
 * first leg and MoveNextPos takes the next entry of the positions as the new end. Both start the
 * leg through Move, which rewinds the timer and replaces a routine still running.
 */
#include "ui/UITextMoveEffect.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/UIRectTransform.h"

void UITextMoveEffect::Awake() { rectTransform = GetComponent<engine::RectTransform>(); }

void UITextMoveEffect::OnEnable() { Reset(autostart); }

void UITextMoveEffect::Reset(bool start) {
    posIndex = 0;
    currentFrom = from;
    currentTo = to;
    if (rectTransform != nullptr) rectTransform->SetAnchoredPosition3D(from);
    if (start) Move();
}

void UITextMoveEffect::MoveNextPos() {
    // Once the positions are used up, further calls do nothing until Reset sets the index back to
    // 0.
    if (posIndex < 0 || posIndex >= static_cast<int>(positions.size())) return;
    if (!gameObject()->activeSelf()) return;
    // The leg starts at the label's actual place, so a call in the middle of a leg causes no jump.
    currentFrom = rectTransform != nullptr ? rectTransform->anchoredPosition3D() : currentTo;
    currentTo = positions[static_cast<size_t>(posIndex)];
    ++posIndex;
    Move();
}

void UITextMoveEffect::Move() {
    t = 0;
    if (moving_.IsRunning()) StopRoutine(moving_);
    moving_ = StartRoutine(MoveRoutine());
}

engine::Routine UITextMoveEffect::MoveRoutine() {
    while (t < time) {
        t += engine::Time::deltaTime();
        const float u = engine::Mathf::Clamp01(moveCurve.Evaluate(t / time));
        if (rectTransform != nullptr)
            rectTransform->SetAnchoredPosition3D(currentFrom + (currentTo - currentFrom) * u);
        co_await engine::NextFrame{};
    }
    if (callback) callback();
    if (rectTransform != nullptr) rectTransform->SetAnchoredPosition3D(currentTo);
}

/*
 * Moves its own transform along a curve to a given place, one step a frame or at once. MoveTo
 * records both ends and rewinds the timer, then Move runs as a routine. Progress lives in the
 * timer and not in the routine, so stopping the routine and starting a new one continues the same
 * glide.
 */
#include "ui/UICameraController.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"

using engine::Vector2;

void UICameraController::MoveTo(Vector2 position, float zoom, bool instantMove) {
    if (movement_.IsRunning()) StopRoutine(movement_);
    engine::Vector3 here = transform()->localPosition();
    startPosition = {here.x, here.y};
    endPosition = position;
    savedZoom = zoom;
    timer = 0;
    instant = instantMove;
    StartMove();
}

void UICameraController::StartMove() {
    if (movement_.IsRunning()) StopRoutine(movement_);
    movement_ = StartRoutine(Move());
}

void UICameraController::PauseMovement() {
    if (movement_.IsRunning()) StopRoutine(movement_);
    paused = true;
}

void UICameraController::ResumeMovement() {
    paused = false;
    StartMove();
}

void UICameraController::Reset() { StartMove(); }

engine::Routine UICameraController::Move() {
    const float duration = instant ? 0 : transitionDuration;
    while (true) {
        if (timer >= duration) {
            transform()->SetLocalPosition({endPosition.x, endPosition.y, 0});
            co_return;
        }
        // Capped at the duration, so the last step evaluates the curve at 1; the next pass sets
        // the exact end.
        timer = std::min(timer + engine::Time::unscaledDeltaTime(), duration);
        float u = engine::Mathf::Clamp01(tweenCurve.Evaluate(timer / duration));
        Vector2 p = startPosition + (endPosition - startPosition) * u;
        transform()->SetLocalPosition({p.x, p.y, 0});
        co_await engine::NextFrame{};
    }
}

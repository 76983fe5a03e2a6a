#pragma once

#include "core/Singleton.h"
#include "engine/AnimationCurve.h"
#include "engine/Math.h"
#include "engine/Routine.h"

// Glides or jumps the UI camera between the places of screens and menu tabs, in unscaled time.
class UICameraController final : public Singleton<UICameraController> {
public:
    float transitionDuration = 1;
    engine::AnimationCurve tweenCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    // Screens hold back the end of their transitions while it is set.
    bool paused = false;
    float timer = 0;
    engine::Vector2 startPosition;
    engine::Vector2 endPosition;
    float savedZoom = 0;
    bool instant = false;

    // An instant move lands before this returns; a new move starts from where the camera is.
    void MoveTo(engine::Vector2 position, float zoom, bool instantMove);
    void PauseMovement();
    void ResumeMovement();
    void Reset();

private:
    engine::Routine Move();
    void StartMove();

    engine::RoutineHandle movement_;
};

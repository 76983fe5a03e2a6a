#pragma once

#include <functional>

#include "engine/Event.h"
#include "engine/Routine.h"
#include "ui/ScreenCanvas.h"

// The ordinary screen: its notifications fire editor event lists, and its entry and exit end
// after fixed durations of unscaled time, counted only once the UI camera is free to move.
class SimpleScreenCanvas : public ScreenCanvas {
public:
    // The editor event lists: a transition's direction, whether the show or hide is part of a
    // transition, and nothing for the focus.
    using TransitionEvent = engine::Event<engine::Vector2>;
    using HiddenTransitionEvent = engine::Event<bool>;
    using FocusEvent = engine::Event<>;

    float enterDuration = 0;
    float exitDuration = 0;
    TransitionEvent onEnter;
    TransitionEvent onExit;
    HiddenTransitionEvent onShow;
    HiddenTransitionEvent onHide;
    FocusEvent onFocus;
    FocusEvent onUnfocus;
    // The pending end-of-transition report.
    std::function<void()> finisher;
    float finisherTime = 0;
    float t = 0;

protected:
    void OnEnter(engine::Vector2 transitionDir) override;
    void OnShow(bool fromEnter) override;
    void OnFocus() override;
    void OnUnfocus() override;
    void OnHide(bool toExit) override;
    void OnExit(engine::Vector2 transitionDir) override;
    void Update() override;

private:
    void WaitAndFinish(float seconds, std::function<void()> report);
    engine::Routine WaitForCamera(float duration, std::function<void()> report);
    engine::Routine FireWhenCameraFree(engine::Event<>* event);
};

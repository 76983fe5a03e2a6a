/*
 * Raises a screen's events and reports the end of its entry or exit after a delay. OnEnter and
 * OnExit raise theirs at once, then a routine waits out the camera's pause and hands the report to
 * WaitAndFinish, and Update counts the time down to it. Focus events are themselves held back
 * until the camera is free, while show and hide are raised directly.
 */
#include "ui/SimpleScreenCanvas.h"

#include "engine/Time.h"
#include "ui/UICameraController.h"

namespace {

bool CameraPaused() {
    UICameraController* camera = UICameraController::Instance();
    // With no camera there is nothing to wait for.
    return camera != nullptr && camera->paused;
}

} // namespace

void SimpleScreenCanvas::OnEnter(engine::Vector2 transitionDir) {
    onEnter.Raise(transitionDir);
    StartRoutine(WaitForCamera(enterDuration, [this] { FinishedEntering(); }));
}

void SimpleScreenCanvas::OnExit(engine::Vector2 transitionDir) {
    onExit.Raise(transitionDir);
    StartRoutine(WaitForCamera(exitDuration, [this] { FinishedExiting(); }));
}

void SimpleScreenCanvas::OnShow(bool fromEnter) { onShow.Raise(fromEnter); }

void SimpleScreenCanvas::OnHide(bool toExit) { onHide.Raise(toExit); }

void SimpleScreenCanvas::OnFocus() { StartRoutine(FireWhenCameraFree(&onFocus)); }

void SimpleScreenCanvas::OnUnfocus() { StartRoutine(FireWhenCameraFree(&onUnfocus)); }

engine::Routine SimpleScreenCanvas::WaitForCamera(float duration, std::function<void()> report) {
    while (CameraPaused()) co_await engine::EndOfFrame{};
    WaitAndFinish(duration, std::move(report));
}

engine::Routine SimpleScreenCanvas::FireWhenCameraFree(engine::Event<>* event) {
    while (CameraPaused()) co_await engine::EndOfFrame{};
    event->Raise();
}

void SimpleScreenCanvas::WaitAndFinish(float seconds, std::function<void()> report) {
    // One report at a time: an earlier transition ends now, so the stack's count never stays up.
    if (finisher) {
        // Moved out and cleared before the call, so a report that starts another wait finds the
        // slot empty and is not run twice.
        std::function<void()> earlier = std::move(finisher);
        finisher = nullptr;
        earlier();
    }
    t = 0;
    finisherTime = seconds;
    finisher = std::move(report);
}

void SimpleScreenCanvas::Update() {
    if (!finisher) return;
    t += engine::Time::unscaledDeltaTime();
    if (t > finisherTime) {
        std::function<void()> report = std::move(finisher);
        // Cleared before the report runs, because clearing it afterwards would wipe a finisher the
        // report itself had set.
        finisher = nullptr;
        finisherTime = 0;
        report();
    }
}

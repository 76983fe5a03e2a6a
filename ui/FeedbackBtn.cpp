/*
 * Keeps the button invisible and inert until its parent screen has had focus for delayEnter
 * seconds of real time. Focus starts the wait; losing focus stops it and hides the button at once.
 */
#include "ui/FeedbackBtn.h"

#include "engine/GameObject.h"
#include "engine/UICanvasGroup.h"
#include "platform/UrlOpener.h"
#include "ui/SimpleScreenCanvas.h"

void FeedbackBtn::Start() {
    cg = GetComponent<engine::CanvasGroup>();
    if (auto* screen = GetComponentInParent<SimpleScreenCanvas>()) {
        screen->onFocus.Add(this, &FeedbackBtn::Enter);
        screen->onUnfocus.Add(this, &FeedbackBtn::Exit);
        // Kept so that OnDestroy can unsubscribe from the same screen, if it still exists.
        screen_ = screen;
    }
    // Start hidden, before any focus event.
    Exit();
}

void FeedbackBtn::OnDestroy() {
    if (auto* screen = dynamic_cast<SimpleScreenCanvas*>(screen_.get())) {
        screen->onFocus.Remove(this, &FeedbackBtn::Enter);
        screen->onUnfocus.Remove(this, &FeedbackBtn::Exit);
    }
}

void FeedbackBtn::Exit() {
    // Without this, a wait begun before the focus was lost would still show the button.
    StopRoutine(wait_);
    if (cg == nullptr) return;
    cg->SetAlpha(0);
    cg->SetInteractable(false);
}

void FeedbackBtn::Enter() { wait_ = StartRoutine(ShowAfterDelay()); }

engine::Routine FeedbackBtn::ShowAfterDelay() {
    co_await engine::WaitForSecondsRealtime(delayEnter);
    if (cg == nullptr) co_return;
    cg->SetAlpha(1);
    cg->SetInteractable(true);
}

void FeedbackBtn::GoToFeedbackWeb() { platform::UrlOpener::OpenURL(FEEDBACK_URL); }

/*
 * Runs a dialog as one of two routines, Show and Hide, with Restart letting only the latest run.
 * Show fills in the widgets, takes the back key and enables input after the entering transition.
 * Hide undoes this in turn: it blocks input, plays the exit, reports the result through the
 * callback, returns the object to the pool and finally releases the screen lock.
 */
#include "ui/DialogScreen.h"

#include "core/Pool.h"
#include "core/Utils.h"
#include "engine/GameObject.h"
#include "engine/Trace.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "services/I18NSupport.h"
#include "services/Services.h"
#include "ui/ScreenCanvas.h"
#include "ui/UIObjectTransition.h"
#include "ui/UIObjectTransitionController.h"
#include "ui/UIWidgetMaker.h"

namespace {

// Without a localisation service the key itself is shown.
std::string Localize(const std::string& key) {
    auto* i18n = MarrowgateUtils::Services::GetInstance().GetI18NSupport();
    return i18n != nullptr ? i18n->LocalizeString(key) : key;
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool value) {
    if (go != nullptr) go->SetActive(value);
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (label != nullptr) label->SetText(std::move(text));
}

} // namespace

void DialogScreen::ShowDialog(const std::string& text, Callback newCallback,
                              const std::string& okString, const std::string& cancelString,
                              bool showGenie, bool showBackground, bool transitionBackOk) {
    Restart(Show(text, std::move(newCallback), okString, cancelString, showGenie, showBackground));
    transitionBackIfOk = transitionBackOk;
}

void DialogScreen::HideDialog(ExitState state) { Restart(Hide(state)); }

// Stopping the earlier routine keeps an unfinished Show from enabling input again after a Hide has
// begun.
void DialogScreen::Restart(engine::Routine routine) {
    if (running_.IsRunning()) StopRoutine(running_);
    running_ = StartRoutine(std::move(routine));
}

void DialogScreen::SetInteractable(bool value) {
    if (cg != nullptr) cg->SetInteractable(value);
}

// The strings and the callback are taken by value because the coroutine lives on after the
// caller's arguments are gone.
engine::Routine DialogScreen::Show(std::string text, Callback newCallback, std::string okString,
                                   std::string cancelString, bool showGenie, bool showBackground) {
    if (!okString.empty()) SetText(okButtonText, Localize(okString));
    SetActive(okButton, !okString.empty());
    SetText(cancelButtonText, Localize(cancelString));
    SetActive(genie, showGenie);
    if (background != nullptr) background->SetEnabled(showBackground);
    ScreenCanvas::Show(false);
    // Input stays blocked until the transition has passed, so a button cannot be pressed while the
    // dialog is still moving in.
    SetInteractable(false);
    SetText(dialogText, std::move(text));
    SetActive(cancelButton, static_cast<bool>(newCallback));
    callback = std::move(newCallback);
    engine::Ref<DialogScreen> self(this);
    // The back key handler holds a Ref and tests it, so it does nothing once the dialog is gone.
    backKey_.Take([self] {
        if (self != nullptr) self->ExitDialog();
    });
    for (const auto& element : transitionElements) {
        if (element != nullptr) element->Enter();
    }
    co_await Utils::WaitUnscaledTime(transitionDuration);
    SetInteractable(true);
    engine::Trace::Emit("DialogOpen");
}

engine::Routine DialogScreen::Hide(ExitState state) {
    // Only an Ok close with transitionBackIfOk false leaves the screen canvas as it is, for
    // instance when something else is to follow.
    if (state != ExitState::Ok || transitionBackIfOk) ScreenCanvas::Show(true);
    backKey_.Release();
    SetInteractable(false);
    for (const auto& element : transitionElements) {
        if (element != nullptr) element->Exit();
    }
    // The callback stays in its field during this wait, so a second close request restarts the
    // wait with its own state and the callback still runs once.
    co_await Utils::WaitUnscaledTime(transitionDuration);
    // Taken first: the callback may show another dialog that reuses nothing of this one.
    Callback done = std::move(callback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    callback = nullptr;
    engine::Trace::Emit("DialogClosed", {{"state", static_cast<int>(state)}});
    if (done) done(state);
    Pool::Destroy(gameObject());
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(false);
}

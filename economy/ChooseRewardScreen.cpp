/*
 * Brings a yes/no question in and out over the current screen, keeping touches off it while it
 * moves. ShowDialog and HideDialog each stop the running transition and start their own, so the
 * latest call wins. Enter and Leave take the screen lock first and return it after the unscaled
 * wait; lockHeld_ carries that one lock from a stopped routine to the next. A press runs its
 * callback and nothing else, so the dialog stays until HideDialog is called.
 */
#include "economy/ChooseRewardScreen.h"

#include "core/Pool.h"
#include "engine/GameObject.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "ui/ScreenCanvas.h"
#include "ui/UIObjectTransitionController.h"
#include "ui/UIWidgetMaker.h"

void ChooseRewardScreen::Awake() {
    cg = GetComponent<engine::CanvasGroup>();
    if (cg != nullptr) cg->SetInteractable(false);
}

// A destroy in mid-transition ends the routine before its own Unlock, which would leave the screen
// locked without this.
void ChooseRewardScreen::OnDestroy() { Unlock(); }

void ChooseRewardScreen::ShowDialog(const std::string& text, Action yesPressed, Action noPressed) {
    StopAllRoutines();
    if (dialog != nullptr) dialog->SetText(text);
    yes = yesPressed ? std::move(yesPressed) : Action([] {});
    no = noPressed ? std::move(noPressed) : Action([] {});
    StartRoutine(Enter());
}

void ChooseRewardScreen::HideDialog() {
    StopAllRoutines();
    StartRoutine(Leave());
}

engine::Routine ChooseRewardScreen::Enter() {
    Lock();
    ScreenCanvas::Show(false);
    if (cg != nullptr) cg->SetInteractable(false);
    for (const engine::Ref<UIObjectTransitionController>& element : transitionElements)
        if (element != nullptr) element->Enter();
    co_await engine::WaitForSecondsRealtime(transitionDuration);
    if (cg != nullptr) cg->SetInteractable(true);
    Unlock();
}

engine::Routine ChooseRewardScreen::Leave() {
    Lock();
    ScreenCanvas::Show(true);
    if (cg != nullptr) cg->SetInteractable(false);
    for (const engine::Ref<UIObjectTransitionController>& element : transitionElements)
        if (element != nullptr) element->Exit();
    co_await engine::WaitForSecondsRealtime(transitionDuration);
    Unlock();
    Pool::Destroy(gameObject());
}

void ChooseRewardScreen::PressedYes() {
    if (yes) yes();
}

void ChooseRewardScreen::PressedNo() {
    if (no) no();
}

// Only a lock this screen took is ever given back: another flow's lock (the old jar's opening
// holds one until its storage jar is done) stays where it is.
void ChooseRewardScreen::Lock() {
    // A routine stopped halfway leaves the lock held; its successor passes here without asking for
    // a second one, so a single Unlock is enough.
    if (lockHeld_) return;
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker == nullptr) return;
    maker->LockScreen(true);
    lockHeld_ = true;
}

void ChooseRewardScreen::Unlock() {
    if (!lockHeld_) return;
    lockHeld_ = false;
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(false);
}

/*
 * Runs a static stack of screens and the timed switches between them. AddScreen makes a screen and
 * starts its entry or queues it; RemoveScreen pops the top one and starts its exit, or is counted
 * as pending. Entries and exits raise onTransition, and the concrete screen has to report their
 * end. When the count returns to 0, EndSwitchScreen makes nextScreen current, gives it the focus,
 * then runs one pending removal or, if that starts no switch, one queued add.
 */
#include "ui/ScreenCanvas.h"

#include "core/GameEventDispatcher.h"
#include "core/Pool.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Trace.h"
#include "engine/UICanvasGroup.h"
#include "services/Log.h"
#include "ui/GeneralUI.h"
#include "ui/MainScreen.h"
#include "ui/UICameraController.h"
#include "ui/UIWidgetMaker.h"

using engine::Vector2;
using MarrowgateUtils::Log;

namespace {

// Removals asked for while a switch runs, done one per completed switch.
int32_t pendingRemoves = 0;

// Calls must pair up: ScreenCanvasEnter and ScreenCanvasExit take a lock, and
// FinishTransitionCheck gives one back for each finished transition.
void LockScreen(bool locked) {
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(locked);
}

void MoveCamera(Vector2 position, bool instant) {
    if (UICameraController* camera = UICameraController::Instance())
        camera->MoveTo(position, 0, instant);
}

} // namespace

ScreenCanvas::ScreenCanvas() {
    // One empty handler, so invoking it is always safe.
    onGoBack.Add(+[] {});
}

// Callers use the result without a null check, so a missing component is added here.
engine::CanvasGroup* ScreenCanvas::canvasGroup() {
    if (canvasGroup_ == nullptr) {
        canvasGroup_ = GetComponent<engine::CanvasGroup>();
        if (canvasGroup_ == nullptr)
            canvasGroup_ = gameObject()->AddComponent<engine::CanvasGroup>();
    }
    return canvasGroup_.get();
}

void ScreenCanvas::SetInput(engine::CanvasGroup* group, bool on) {
    group->SetInteractable(on);
    group->SetBlocksRaycasts(on);
}

ScreenCanvas* ScreenCanvas::AddScreen(const engine::Template* newScreen) {
    if (newScreen == nullptr) return nullptr;
    // A current screen that is already exiting does not count, so its template can be asked for
    // again and gives a new screen.
    if (currentScreen != nullptr && currentScreen->prefab_ == newScreen && !currentScreen->exiting_)
        return currentScreen.get();
    if (nextScreen != nullptr && nextScreen->prefab_ == newScreen) return nullptr;
    // Compares with the latest request only. With A and then B waiting, another B is refused but
    // another A is queued again.
    if (!screensToAdd.empty() && lastScreenPrefab == newScreen) return nullptr;

    lastScreenPrefab = newScreen;
    ScreenCanvas* screen = InstanciateScreen(newScreen);
    if (screen == nullptr) return nullptr;
    if (onTransition <= 0) {
        InternalAddScreen(screen);
    } else {
        // The queued screen already exists, with alpha 0 and no input, until EndSwitchScreen takes
        // it from the queue.
        screensToAdd.emplace_back(screen);
    }
    return screen;
}

ScreenCanvas* ScreenCanvas::InstanciateScreen(const engine::Template* screenTemplate) {
    if (screenTemplate == nullptr) return nullptr;
    // A main screen template stands for a set of pages, so it is swapped for the page that fits
    // now before anything is made.
    if (const MainScreen::Pages* pages = MainScreen::PagesOf(screenTemplate)) {
        screenTemplate = MainScreen::GetNextScreen(*pages);
        if (screenTemplate == nullptr) {
            Log::e("The main screen has no page for this moment");
            return nullptr;
        }
    }
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker == nullptr) {
        Log::e("No widget factory to make the screen {0}", screenTemplate->name());
        return nullptr;
    }
    ScreenCanvas* screen = maker->MakeScreenCanvas(*screenTemplate);
    if (screen == nullptr) return nullptr;
    // For a main screen this is the page's template, and that is what the switch events report.
    screen->prefab_ = screenTemplate;
    engine::CanvasGroup* group = screen->canvasGroup();
    SetInput(group, false);
    group->SetAlpha(0);
    return screen;
}

void ScreenCanvas::InternalAddScreen(ScreenCanvas* screen) {
    screen->canvasGroup()->SetAlpha(1);
    // Held as a Ref: RemoveAll below may exit the current screen but it stays alive this frame.
    engine::Ref<ScreenCanvas> previous = currentScreen;
    // One of the two screens asking for instant movement is enough.
    bool instant = screen->instantMovement || (previous != nullptr && previous->instantMovement);
    if (screen->overrideScreens) {
        RemoveAll();
    } else if (previous != nullptr) {
        previous->ScreenCanvasUnfocus();
    }
    // Set after RemoveAll, which resets nextScreen and clears the stack; done earlier, the new
    // screen would be lost from both.
    nextScreen = screen;
    screensStack.emplace_back(screen);
    // The direction runs from the old camera place to the new one: from (1, 0) to (2, 0) gives (1,
    // 0). Without a previous screen it starts from zero.
    Vector2 from = previous != nullptr ? previous->cameraPosition : Vector2::zero();
    Vector2 dir = screen->cameraPosition - from;
    screen->UpdateGeneralUI();
    screen->ScreenCanvasEnter(dir, instant);
    GameEventDispatcher::StartSwitchScreenCanvas(screen->prefab_);
}

void ScreenCanvas::RemoveAll() {
    lastScreenPrefab = nullptr;
    nextScreen.Reset();
    // A copy: exits may run handlers that look at the stack.
    std::vector<engine::Ref<ScreenCanvas>> stacked = screensStack;
    // Exits run from the top down, and each counts in onTransition. Three stacked screens and the
    // one replacing them make 4, and the switch completes with the last to finish.
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
        if (*it != nullptr) (*it)->ScreenCanvasExit(Vector2::zero());
    }
    if (currentScreen != nullptr) currentScreen->ScreenCanvasUnfocus();
    screensStack.clear();
}

bool ScreenCanvas::RemoveScreen() {
    lastScreenPrefab = nullptr;
    // Popping now would take off the screen that is still entering instead of the current one,
    // and it would never return to the stack; the removal waits for the switch to complete.
    if (onTransition > 0) {
        ++pendingRemoves;
        return true;
    }
    if (currentScreen == nullptr) return true;
    // ScreenCanvasExit may finish at once and replace currentScreen, so this Ref makes sure the
    // unfocus below goes to the screen that left.
    engine::Ref<ScreenCanvas> leaving = currentScreen;
    if (!screensStack.empty()) screensStack.pop_back();
    // The screen below never exited, so it needs no new entry: it gets its HUD and camera back
    // here and the focus in EndSwitchScreen. An empty stack leaves no next screen, and the event
    // carries null.
    nextScreen = screensStack.empty() ? nullptr : screensStack.back();
    if (nextScreen != nullptr) nextScreen->UpdateGeneralUI();
    GameEventDispatcher::StartSwitchScreenCanvas(nextScreen != nullptr ? nextScreen->prefab_
                                                                       : nullptr);
    leaving->ScreenCanvasExit(Vector2::zero());
    leaving->ScreenCanvasUnfocus();
    return true;
}

const engine::Template* ScreenCanvas::GetCurrentScreenCanvasPrefab() {
    return currentScreen != nullptr ? currentScreen->prefab_ : nullptr;
}

// Does nothing during a switch, whose own show and hide calls would clash with it. It takes no
// lock and leaves onTransition alone.
void ScreenCanvas::Show(bool state) {
    if (onTransition != 0 || currentScreen == nullptr) return;
    if (state) {
        currentScreen->ScreenCanvasShow(false);
    } else {
        currentScreen->ScreenCanvasHide(false);
    }
}

void ScreenCanvas::ResetAll() {
    lastScreenPrefab = nullptr;
    currentScreen.Reset();
    nextScreen.Reset();
    screensToAdd.clear();
    screensStack.clear();
    onTransition = 0;
    // Cleared as well, so a removal asked for earlier does not hit the screens added afterwards.
    pendingRemoves = 0;
}

void ScreenCanvas::UpdateGeneralUI() {
    if (GeneralUI* hud = GeneralUI::Instance()) {
        const RequiredButtons& b = requiredButtons;
        hud->ShowBack(b.back);
        hud->ShowSettingsBtn(b.config);
        hud->DetailCurrency(b.store);
        hud->ShowFusionBtn(b.fusion);
        hud->ShowProgressBtn(b.progress);
        hud->ShowNextUnlock(b.nextUnlock);
        hud->DetailNextUnlock(b.nextUnlockDetailed);
        hud->ShowHeight(b.height);
        hud->ShowPause(b.pause);
        hud->ShowCurrency(b.currency);
        hud->ShowSpecialOffer(b.specialOffer);
    }
    MoveCamera(cameraPosition, false);
}

// Hook and listeners run while the screen is still on the stack. If one of them starts a switch,
// the removal waits until that switch has completed.
void ScreenCanvas::GoBack() {
    OnGoingBack();
    onGoBack.Raise();
    RemoveScreen();
}

void ScreenCanvas::ScreenCanvasEnter(Vector2 dir, bool instant) {
    SetInput(canvasGroup(), false);
    MoveCamera(cameraPosition, instant);
    LockScreen(true);
    // Counted and locked before OnEnter, because a screen without an animation may call
    // FinishedEntering from inside it, and that call lowers the count and unlocks.
    ++onTransition;
    entering_ = true;
    OnEnter(dir);
}

void ScreenCanvas::ScreenCanvasExit(Vector2 dir) {
    ScreenCanvasHide(true);
    LockScreen(true);
    ++onTransition;
    exiting_ = true;
    OnExit(dir);
}

// Must be called once per entry: a missing call keeps the lock and the switch open, and an extra
// one takes the count below the transitions still running.
void ScreenCanvas::FinishedEntering() {
    ScreenCanvasShow(true);
    --onTransition;
    entering_ = false;
    FinishTransitionCheck();
}

void ScreenCanvas::FinishedExiting() {
    --onTransition;
    exiting_ = false;
    FinishTransitionCheck();
    // Comes last, so this object still exists while the focus and switch handlers run in the check
    // above.
    Pool::Destroy(gameObject());
}

void ScreenCanvas::FinishTransitionCheck() {
    LockScreen(false);
    if (onTransition == 0) EndSwitchScreen();
}

void ScreenCanvas::EndSwitchScreen() {
    currentScreen = nextScreen;
    nextScreen.Reset();
    engine::Trace::Emit("ScreenFocused",
                        {{"screen", currentScreen != nullptr && currentScreen->prefab_ != nullptr
                                        ? currentScreen->prefab_->name()
                                        : ""}});
    if (currentScreen != nullptr) currentScreen->ScreenCanvasFocus();
    GameEventDispatcher::EndEnterScreenCanvas(currentScreen.get());
    // The focus handler above may itself have started a switch.
    if (onTransition > 0) return;
    // One removal per completed switch: with two pending, the first starts an exit, and the end of
    // that exit brings the second. With no current screen RemoveScreen starts nothing, and the
    // queued add below gets its turn.
    if (pendingRemoves > 0) {
        --pendingRemoves;
        RemoveScreen();
        if (onTransition > 0) return;
    }
    if (!screensToAdd.empty()) {
        engine::Ref<ScreenCanvas> queued = screensToAdd.front();
        screensToAdd.pop_front();
        if (queued != nullptr) InternalAddScreen(queued.get());
    }
}

void ScreenCanvas::ScreenCanvasFocus() {
    if (GeneralUI* hud = GeneralUI::Instance()) {
        // The HUD may keep this action after the screen is gone, hence the Ref. The next screen to
        // get the focus overwrites it.
        engine::Ref<ScreenCanvas> self(this);
        hud->backAction = [self] {
            if (self != nullptr) self->GoBack();
        };
    }
    // A screen without a state name leaves the menu audio as it was.
    if (!screenFocusWiseState.empty())
        engine::Audio::SetState(MENU_GROUP_MAIN, screenFocusWiseState);
    SetInput(canvasGroup(), true);
    OnFocus();
}

void ScreenCanvas::ScreenCanvasUnfocus() {
    SetInput(canvasGroup(), false);
    OnUnfocus();
}

void ScreenCanvas::ScreenCanvasShow(bool fromEnter) {
    isVisible_ = true;
    SetInput(canvasGroup(), true);
    OnShow(fromEnter);
}

void ScreenCanvas::ScreenCanvasHide(bool toExit) {
    isVisible_ = false;
    SetInput(canvasGroup(), false);
    OnHide(toExit);
}

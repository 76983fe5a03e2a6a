/*
 * Drives a bar of tabs and the pages behind it. Toggles, swipes and the return to the main tab
 * meet in GoTo, which changes audio state, camera, toggle and page position together. Activate
 * moves the bar in or out as the game state and pause change. The main toggle is also tied to
 * pausing: changing it during a run pauses the game. Both animations use unscaled time, so they go
 * on while the game's time is stopped.
 */
#include "ui/ScreenMenu.h"

#include <algorithm>
#include <cmath>

#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/GameState.h"
#include "defend/TutorialDefendState.h"
#include "economy/TutorialGenieState.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UIControls.h"
#include "engine/UIRectTransform.h"
#include "ui/PostPauseCountdownScreen.h"
#include "ui/TutorialAnimationState.h"
#include "ui/UICameraController.h"
#include "ui/UIWidgetMaker.h"

using engine::Vector2;
using engine::Vector3;

void ScreenMenu::Awake() { uiCameraController = UICameraController::Instance(); }

void ScreenMenu::Start() {
    if (groupTransform != nullptr) {
        // The position set in the layout is the shown one. The hidden one lies below it: y 0 with
        // a displacement of 200 gives -200.
        showPosition = groupTransform->anchoredPosition();
        hidePosition = showPosition - Vector2(0, buttonsAnimVerticalDisplacement);
    }
    // False before the toggle is set below, so a change reported by that call is not taken for a
    // second choice of the main tab, which would end a pause.
    onMain = false;
    engine::Audio::SetState(MENU_GROUP_MAIN, MAIN_STATE);
    GameEventDispatcher::OnGamePaused.Add(this, &ScreenMenu::OnGamePaused);
    GameEventDispatcher::OnGameUnpaused.Add(this, &ScreenMenu::OnGameUnpaused);
    PostPauseCountdownScreen::OnCountdownStarted.Add(this, &ScreenMenu::OnGameUnpaused);
    GameEventDispatcher::OnStateChanged.Add(this, &ScreenMenu::OnStateChanged);
    if (mainToggle != nullptr) mainToggle->SetIsOn(true);
}

void ScreenMenu::OnDestroy() {
    GameEventDispatcher::OnGamePaused.Remove(this, &ScreenMenu::OnGamePaused);
    GameEventDispatcher::OnGameUnpaused.Remove(this, &ScreenMenu::OnGameUnpaused);
    PostPauseCountdownScreen::OnCountdownStarted.Remove(this, &ScreenMenu::OnGameUnpaused);
    GameEventDispatcher::OnStateChanged.Remove(this, &ScreenMenu::OnStateChanged);
}

void ScreenMenu::OnGamePaused() { Activate(true); }

// A null state shows the bar; OnGameUnpaused passes null when there is no game manager.
bool ScreenMenu::BarShownIn(const GameState* state) {
    if (state == nullptr) return true;
    // The first game's cut-scene and tutorial are no run, yet a tab there would leave the way
    // the tutorial shows.
    const bool tutorial = dynamic_cast<const TutorialAnimationState*>(state) != nullptr ||
                          dynamic_cast<const TutorialDefendState*>(state) != nullptr ||
                          dynamic_cast<const TutorialGenieState*>(state) != nullptr;
    return !state->IsPlaying() && !tutorial;
}

void ScreenMenu::OnGameUnpaused() {
    GameManager* manager = GameManager::Instance();
    const bool shown = BarShownIn(manager != nullptr ? manager->gameState.get() : nullptr);
    Activate(shown);
    // A tab chosen while paused must not stay over the round that goes on (this runs again as
    // the resume countdown starts, so none can be chosen while it counts).
    if (!shown) ReturnToMainTab();
}

void ScreenMenu::ReturnToMainTab() {
    for (size_t i = 0; i < toggles.size(); ++i) {
        if (toggles[i] != mainToggle) continue;
        // Tells OnToggleChange not to pause the game again. It covers the toggle change made
        // inside GoTo, while the slide routine goes on after it is cleared.
        returningToMain_ = true;
        GoTo(static_cast<int32_t>(i));
        returningToMain_ = false;
        return;
    }
}

void ScreenMenu::OnStateChanged(GameState*, GameState* currState) {
    Activate(BarShownIn(currState));
}

// The new animation starts from wherever the bar is, so turning round midway makes no jump. The
// activated flag changes at once, so swipes are accepted or refused before the bar has arrived.
void ScreenMenu::Activate(bool state) {
    if (barAnimation_.IsRunning()) StopRoutine(barAnimation_);
    barAnimation_ = StartRoutine(AnimateBar(state ? showPosition : hidePosition));
    activated = state;
}

engine::Routine ScreenMenu::AnimateBar(Vector2 target) {
    if (groupTransform == nullptr) co_return;
    const Vector2 from = groupTransform->anchoredPosition();
    float t = 0;
    // A duration of 0 skips the loop, which also avoids the division by it, and the bar goes
    // straight to its target.
    while (t < buttonsAnimDuration) {
        t += engine::Time::unscaledDeltaTime();
        float u = engine::Mathf::Clamp01(buttonsAnimCurve.Evaluate(t / buttonsAnimDuration));
        groupTransform->SetAnchoredPosition(from + (target - from) * u);
        co_await engine::NextFrame{};
    }
    // Lands exactly on the target even if the curve does not end at 1.
    groupTransform->SetAnchoredPosition(target);
}

void ScreenMenu::GoTo(int32_t tabIndex) {
    // With no tabs the upper bound below would be -1, under the lower bound, which std::clamp does
    // not allow.
    if (tabs.empty()) return;
    tabIndex = std::clamp(tabIndex, 0, TabCount() - 1);
    if (tabIndex == currentTab) return;

    static constexpr const char* TAB_STATES[] = {OPTIONS_STATE, MAIN_STATE, SHOP_STATE,
                                                 COLLECTION_STATE};
    // The names follow the tab order, with main at index 1. A fifth tab would leave the audio
    // state unchanged.
    if (tabIndex < 4) engine::Audio::SetState(MENU_GROUP_MAIN, TAB_STATES[tabIndex]);

    // Integer halving, as the tab bar's editor layout counts on: four tabs give -1, 0, 1, 2.
    float x = static_cast<float>(tabIndex - TabCount() / 2 + (TabCount() % 2 == 0 ? 1 : 0));
    // An odd number of tabs is centred on zero: five give -2 to 2.
    if (uiCameraController != nullptr) uiCameraController->MoveTo({x, 0}, 0, false);

    // Set before the toggle is switched on, so a call that comes back here through OnToggleChange
    // stops at the equality check above.
    currentTab = tabIndex;
    engine::Trace::Emit("MenuTab", {{"tab", tabIndex}});
    if (static_cast<size_t>(tabIndex) < toggles.size()) {
        engine::Toggle* toggle = toggles[static_cast<size_t>(tabIndex)].get();
        if (toggle != nullptr && !toggle->isOn()) toggle->SetIsOn(true);
    }
    // Reads mainToggle, so it has to follow the toggle change above.
    if (galeryToggleGO != nullptr)
        galeryToggleGO->SetActive(mainToggle != nullptr && mainToggle->isOn());

    if (slide_.IsRunning()) StopRoutine(slide_);
    engine::Transform* tab = tabs[static_cast<size_t>(tabIndex)].get();
    // The root moves by the opposite of the tab's own offset: a tab at x 800 sends it to x -800,
    // and the two cancel out.
    if (tab != nullptr) slide_ = StartRoutine(Slide(-tab->localPosition()));
}

engine::Routine ScreenMenu::Slide(Vector3 target) {
    if (screensRoot == nullptr) co_return;
    // Starts from the present position, so choosing another tab in mid-slide carries on from
    // there.
    const Vector3 from = screensRoot->localPosition();
    float t = 0;
    while (t < slideDuration) {
        t += engine::Time::unscaledDeltaTime();
        float u = engine::Mathf::Clamp01(slideCurve.Evaluate(t / slideDuration));
        screensRoot->SetLocalPosition(from + (target - from) * u);
        co_await engine::NextFrame{};
    }
    screensRoot->SetLocalPosition(target);
}

void ScreenMenu::MoveAdditive(int32_t sumIndex) {
    if (tabs.empty()) return;
    // Stops at the ends instead of wrapping: from tab 3 of four, +1 stays at 3 and GoTo does
    // nothing.
    GoTo(std::clamp(currentTab + sumIndex, 0, TabCount() - 1));
}

void ScreenMenu::OnToggleChange(engine::Toggle* toggle) {
    if (toggle == nullptr) return;
    // Only the toggle that went on picks a tab; the one going off matters below, if it is the main
    // one.
    if (toggle->isOn()) {
        for (size_t i = 0; i < toggles.size(); ++i) {
            if (toggles[i].get() == toggle) {
                GoTo(static_cast<int32_t>(i));
                break;
            }
        }
    }
    if (toggle != mainToggle.get()) return;
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        onMain = toggle->isOn();
        return;
    }
    // Leaving the main tab during a run pauses it with the default pause page; the way back
    // to it as the run resumes is no leaving.
    if (!returningToMain_ && manager->IsPlaying() && !manager->Paused) manager->Pause(nullptr);
    // onMain still holds the value from the previous change. Arriving from another tab therefore
    // keeps the pause, and a further change to on while already on main ends it. Updating onMain
    // first would end the pause on arrival.
    if (toggle->isOn() && onMain && manager->Paused) GameEventDispatcher::GameUnpaused();
    onMain = toggle->isOn();
}

void ScreenMenu::SetMainToggle(engine::Toggle* newMainToggle) {
    for (auto& toggle : toggles) {
        // Compares with the old main toggle, so this runs before mainToggle changes. The new one
        // takes the same slot, because a toggle's index is its tab's index.
        if (toggle == mainToggle) {
            toggle = newMainToggle;
            break;
        }
    }
    mainToggle = newMainToggle;
}

void ScreenMenu::Update() {
    using engine::Input;
    if (Input::GetMouseButtonDown(0)) {
        // Recorded even while the bar is hidden or the screen locked; those are checked on
        // release. A value of 0 means no press has been seen yet.
        startSwipTime = engine::Time::unscaledTime();
        Vector3 p = Input::mousePosition();
        startSwipePos = {p.x, p.y};
    }
    if (!Input::GetMouseButtonUp(0) || !activated || startSwipTime <= 0) return;
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker != nullptr && maker->IsScreenLocked()) return;
    Vector3 p = Input::mousePosition();
    float dx = p.x - startSwipePos.x;
    float dy = p.y - startSwipePos.y;
    float duration = engine::Time::unscaledTime() - startSwipTime;
    // Mostly sideways, long enough and quick enough. With dx 200, a dy of 50 passes the first test
    // since 200 exceeds 150, but a dy of 70 fails against 210.
    bool swipe =
        std::abs(dx) > 3 * std::abs(dy) && std::abs(dx) > minDragDistance && duration < maxSwipeDur;
    if (!swipe) return;
    // A swipe to the right brings the tab on the left.
    MoveAdditive(dx > 0 ? -1 : 1);
}

/*
 * Polls visibility each frame and calls Die on the Life in its hierarchy when a seen object is out
 * of view. The pause subscriptions last from hand-out to return.
 */
#include "core/ScreenAutoKill.h"

#include "core/GameEventDispatcher.h"
#include "defend/Life.h"

void ScreenAutoKill::PoolAwake(bool firstTime) {
    if (!subscribed_) {
        GameEventDispatcher::OnGamePaused.Add(this, &ScreenAutoKill::OnGamePaused);
        GameEventDispatcher::OnGameUnpaused.Add(this, &ScreenAutoKill::OnGameUnpaused);
        subscribed_ = true;
    }
    wasShown = false;
    if (firstTime) visibility = GetComponentInChildren<Visibility>(true);
}

void ScreenAutoKill::PoolOnDestroy() {
    // A copy returned during a pause is still disabled, so the state saved in Awake is restored
    // for its next use.
    SetEnabled(startEnabled);
    Unsubscribe();
}

void ScreenAutoKill::Update() {
    if (visibility == nullptr) return;
    bool visible = visibility->TestVisibility();
    // An object spawned outside the view survives until it has been visible once.
    if (!wasShown) {
        wasShown = visible;
        return;
    }
    if (!visible) {
        if (Life* life = GetComponentInChildren<Life>(true)) life->Die(false);
    }
}

void ScreenAutoKill::OnGamePaused() {
    // Remembered so that unpausing doesn't enable a component that was already off.
    prePauseEnabled = enabled();
    SetEnabled(false);
}

void ScreenAutoKill::OnGameUnpaused() { SetEnabled(prePauseEnabled); }

void ScreenAutoKill::Unsubscribe() {
    if (!subscribed_) return;
    GameEventDispatcher::OnGamePaused.Remove(this, &ScreenAutoKill::OnGamePaused);
    GameEventDispatcher::OnGameUnpaused.Remove(this, &ScreenAutoKill::OnGameUnpaused);
    subscribed_ = false;
}

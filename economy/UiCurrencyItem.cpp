/*
 * Flies one pooled item from where it stands to its end position and reports its amount to the
 * controller on landing. The spray sets the end position, controller and amount on each copy;
 * PoolStart turns them into a tween whose finish action is Finish, which reports, plays the
 * landing sound and returns the item to the pool.
 */
#include "economy/UiCurrencyItem.h"

#include "economy/UiCurrencyItemsController.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/Tween.h"

void UiCurrencyItem::Awake() {
    originalScale = transform()->localScale();
    if (mainTweenWorld == nullptr) mainTweenWorld = GetComponent<TweenWorldPosition>();
}

void UiCurrencyItem::SetController(UiCurrencyItemsController* value) { controller = value; }

// A reused copy must not bring along the share of its last flight.
void UiCurrencyItem::PoolAwake(bool /*firstTime*/) { amount = 0; }

// Start and end are copied into the tween here, so endPos has to be set before this runs; changing
// it later does not redirect the flight.
void UiCurrencyItem::PoolStart(bool /*firstTime*/) {
    iniPos = transform()->position();
    if (mainTweenWorld == nullptr) mainTweenWorld = GetComponent<TweenWorldPosition>();
    if (mainTweenWorld == nullptr) {
        // Nothing to fly with: land where it stands.
        Finish();
        return;
    }
    mainTweenWorld->from = iniPos;
    mainTweenWorld->to = endPos;
    // Set before Play, so the landing is already wired up when the flight begins.
    mainTweenWorld->SetFinishActionFinish([this] { Finish(); });
    mainTweenWorld->Play();
    if (secondaryTweenWorld != nullptr) {
        secondaryTweenWorld->from = iniPos;
        secondaryTweenWorld->to = iniPos + secondaryDisplacement;
        secondaryTweenWorld->Play();
        mainTweenWorld->from = secondaryTweenWorld->to;
    }
}

void UiCurrencyItem::Finish() {
    if (controller != nullptr) controller->AnimationFinished(amount, type);
    if (!onDestroySfxEvent.empty()) engine::Audio::PostEvent(onDestroySfxEvent, gameObject());
    // Dropped before the item goes back to the pool, so its next use cannot report to this spray's
    // controller.
    controller.Reset();
    Pool::Destroy(gameObject());
}

/*
 * Plays the storing show as one chain of timed waits. Store keeps the callback and starts
 * StoreRoutine, which moves the jar, hands each object to StoreObject and ends in Finish. Nothing
 * here waits on an interpolation itself: each wait uses the same constant as the movement it
 * covers, so the two have to change together.
 */
#include "economy/StorageVase.h"

#include "core/Pool.h"
#include "core/SmoothFollow.h"
#include "economy/Genie.h"
#include "economy/Vases.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UIRectTransform.h"
#include "ui/Interpolation.h"
#include "ui/InterpolationController.h"
#include "ui/InterpolationFunctions.h"
#include "ui/UIWidgetMaker.h"

namespace {

void SetTrigger(const engine::Ref<engine::Animator>& animator, const char* trigger) {
    if (animator != nullptr) animator->SetTrigger(trigger);
}

} // namespace

void StorageVase::Awake() { animator = GetComponentInChildren<engine::Animator>(); }

// Runs from Start or Store, whichever comes first. The flag stops a second call from taking the
// shifted position for the origin: with the default sourcePos, a jar at x 3 is moved to 23 and
// later slides back to 3, while a repeat would record 23.
void StorageVase::Initialize() {
    if (initialized) return;
    initialized = true;
    originPosition = transform()->localPosition();
    transform()->SetLocalPosition(originPosition + sourcePos);
}

void StorageVase::Store(const std::vector<engine::GameObject*>& objects,
                        std::function<void()> callback) {
    onEndCallback = std::move(callback);
    Initialize();
    // Nothing to store: no show, but the caller is answered and the lock goes.
    if (objects.empty()) {
        Finish();
        return;
    }
    // The routine outlives this call, so it gets its own list of refs instead of the caller's
    // vector, and tests each ref again when its turn comes.
    std::vector<engine::Ref<engine::GameObject>> held(objects.begin(), objects.end());
    StartRoutine(StoreRoutine(std::move(held)));
}

engine::Routine StorageVase::StoreRoutine(std::vector<engine::Ref<engine::GameObject>> objects) {
    auto* enter = InterpolationController::CreateInterpolation<PositionInterpolation>();
    enter->Init(transform(), originPosition, InterpolationFunctions::EaseOutExpo, enterTime, 0,
                true);
    co_await engine::WaitForSeconds(enterTime);
    SetTrigger(animator, openHash);
    engine::Audio::PostEvent(OPEN_SFX, gameObject());
    SetTrigger(animator, stayOpenHash);
    co_await engine::WaitForSeconds(openingTime);
    // Objects overlap in flight. With three of them, the moves start at 0, 0.25 and 0.5 seconds
    // and the loop ends at 0.75; the extra second after it runs to 1.75, past the last swallow at
    // 1.5. A null entry still costs its delay.
    for (const engine::Ref<engine::GameObject>& object : objects) {
        if (object != nullptr) StoreObject(object.get());
        co_await engine::WaitForSeconds(delayBetweenObjects);
    }
    co_await engine::WaitForSeconds(objectStoringTime);
    ShowStoredLabel();
    SetTrigger(animator, closeHash);
    engine::Audio::PostEvent(CLOSE_SFX, gameObject());
    co_await engine::WaitForSeconds(closingTime);
    auto* exit = InterpolationController::CreateInterpolation<PositionInterpolation>();
    exit->Init(transform(), originPosition + sinkPos, InterpolationFunctions::EaseInExpo, exitTime,
               0, true);
    // The full slide has to pass before Finish, which returns this jar to the pool.
    co_await engine::WaitForSeconds(exitTime);
    Finish();
}

// The move, the shrink and Swallow all last objectStoringTime, so the object reaches the mouth at
// its smallest and is then given back to the pool.
void StorageVase::StoreObject(engine::GameObject* object) {
    if (object == nullptr) return;
    // Drops the follow target first, so that following and the interpolation don't both drive the
    // position.
    if (auto* follow = object->GetComponent<SmoothFollow>()) follow->SetTarget(nullptr);
    const engine::Vector3 mouth =
        entryPoint != nullptr ? entryPoint->position() : transform()->position();
    auto* move = InterpolationController::CreateInterpolation<PositionInterpolation>();
    move->Init(object->transform(), mouth, InterpolationFunctions::EaseInExpo, objectStoringTime, 0,
               false);
    auto* shrink = InterpolationController::CreateInterpolation<ScaleInterpolation>();
    // The target is an absolute scale of 0.1 on each axis, whatever scale the object had before.
    shrink->Init(object->transform(), engine::Vector3::one() * scaleFactor,
                 InterpolationFunctions::EaseInQuad, objectStoringTime, 0);
    StartRoutine(Swallow(object));
}

// The object is tested after the wait because it may have gone in the meantime; the spit trigger
// and the sound play either way.
engine::Routine StorageVase::Swallow(engine::Ref<engine::GameObject> object) {
    co_await engine::WaitForSeconds(objectStoringTime);
    SetTrigger(animator, spitHash);
    engine::Audio::PostEvent(STORE_VASE_STORE_SFX, gameObject());
    if (object != nullptr) Pool::Destroy(object.get());
}

void StorageVase::ShowStoredLabel() {
    UIWidgetMaker* maker = UIWidgetMaker::Instance();
    if (maker == nullptr) return;
    const engine::Vector3 mouth =
        entryPoint != nullptr ? entryPoint->position() : transform()->position();
    engine::GameObject* label = maker->MakeStoredLabel(mouth);
    auto* rect = label != nullptr ? label->GetComponent<engine::RectTransform>() : nullptr;
    if (rect == nullptr) return;
    // The rise is measured from where the label was placed: an anchored y of 50 ends at 250 after
    // one second, with x unchanged.
    const engine::Vector2 at = rect->anchoredPosition();
    auto* rise = InterpolationController::CreateInterpolation<AnchoredPositionInterpolation>();
    rise->Init(rect, engine::Vector3{at.x, at.y + LABEL_RISE, 0},
               InterpolationFunctions::EaseOutExpo, 1, 0);
}

// The callback runs while the screen is still locked, and the pool gets the jar last, since the
// steps before it still belong to this show.
void StorageVase::Finish() {
    if (onEndCallback) onEndCallback();
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance()) maker->LockScreen(false);
    if (Genie::currentGenie != nullptr && Genie::currentGenie->vases != nullptr)
        Genie::currentGenie->vases->SetPricesActive(true);
    Pool::Destroy(gameObject());
}

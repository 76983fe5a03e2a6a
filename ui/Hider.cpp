/*
 * Slides a panel between its hidden position and zero, and hides it again when a countdown runs
 * out. Show and Hide set the direction flags and call SlideTo, which replaces any running slide
 * with a new routine. The flags describe a slide under way, not a resting panel: both are false
 * once it has arrived.
 */
#include "ui/Hider.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/UIRectTransform.h"

void Hider::Awake() { rect_ = engine::RectTransform::Require(gameObject()); }

void Hider::Start() {
    rect_->SetAnchoredPosition3D(hidePosition);
    if (alwaysVisible) Show(false);
}

void Hider::Show(bool pin) {
    dontHide = dontHide || pin;
    if (showing) return;
    showing = true;
    hiding = false;
    // Minus the last slide's length when none runs: the countdown starts about on arrival.
    hidingTimer = t - movingTime;
    SlideTo(engine::Vector3::zero());
}

void Hider::Hide(bool overrideDontHide) {
    if (alwaysVisible) return;
    if (dontHide && !overrideDontHide) return;
    if (hiding) return;
    dontHide = false;
    showing = false;
    hiding = true;
    SlideTo(hidePosition);
}

void Hider::SlideTo(engine::Vector3 target) {
    if (rect_ == nullptr) return;
    from = rect_->anchoredPosition3D();
    to = target;
    // With a duration of 1, reversing at t = 0.3 gives a way back of 0.7; at rest t is 0 and the
    // full duration applies.
    movingTime = movingDuration - t;
    t = 0;
    StopRoutine(slide_);
    slide_.Reset();
    // A finished hide left the object inactive, so it must be activated before the check below can
    // start the routine.
    if (showing) gameObject()->SetActive(true);
    if (gameObject()->activeInHierarchy()) slide_ = StartRoutine(Slide());
}

engine::Routine Hider::Slide() {
    while (t < movingTime) {
        t += engine::Time::deltaTime();
        float u = engine::Mathf::Clamp01(t / movingTime);
        // Smoothstep eases both ends: u = 0.25 gives about 0.16, u = 0.5 gives 0.5.
        float s = u * u * (3.0f - 2.0f * u);
        if (rect_ != nullptr) rect_->SetAnchoredPosition3D(from + (to - from) * s);
        co_await engine::NextFrame{};
    }
    const bool wasHiding = hiding;
    showing = false;
    hiding = false;
    t = 0;
    // Last: deactivating ends this routine.
    if (wasHiding) gameObject()->SetActive(false);
}

void Hider::Update() {
    if (dontHide || alwaysVisible) return;
    // Once the timer reaches timeToHide it stays there, so Hide is called once per countdown until
    // Show sets it back.
    if (hidingTimer < timeToHide) {
        hidingTimer += engine::Time::deltaTime();
        if (hidingTimer >= timeToHide) {
            hidingTimer = timeToHide;
            Hide(false);
        }
    }
}

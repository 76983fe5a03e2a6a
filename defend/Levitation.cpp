/*
 * Takes the starting position as the centre of the motion and draws amplitude and frequency once,
 * then writes centre plus a vertical sine offset each frame. The offset is never added to the
 * current position, so no drift builds up.
 */
#include "defend/Levitation.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/UIRectTransform.h"

namespace {
engine::RectTransform* AsRect(engine::Transform* t) {
    return t != nullptr ? t->GetComponent<engine::RectTransform>() : nullptr;
}
} // namespace

void Levitation::Awake() {
    if (target == nullptr) target = transform();
    engine::RectTransform* rect = uiMode ? AsRect(target.get()) : nullptr;
    origin = rect != nullptr ? rect->anchoredPosition3D() : target->localPosition();
    amp = engine::Random::Range(minAmp, maxAmp);
    freq = engine::Random::Range(minFreq, maxFreq);
    // The sine takes t * freq, so the random phase is divided by freq: at freq 2, t starts between
    // 0 and about 3.14.
    if (randomInit && freq != 0) t = engine::Random::Range(0.0f, 2 * engine::Mathf::PI) / freq;
}

void Levitation::Update() {
    if (target == nullptr) return;
    t += engine::Time::unscaledDeltaTime();
    SetPosition(origin + engine::Vector3{0, amp * std::sin(t * freq), 0});
}

void Levitation::SetPosition(engine::Vector3 position) {
    engine::RectTransform* rect = uiMode ? AsRect(target.get()) : nullptr;
    if (rect != nullptr) {
        rect->SetAnchoredPosition3D(position);
    } else {
        target->SetLocalPosition(position);
    }
}

/*
 * Steps an animated value through a delay and a travel, and supplies the reads and writes for each
 * kind of target. Init stores the target and the end points, then Arm resets the clock and starts
 * the delay. Each timed step advances the state and, while travelling, calls the untimed
 * Interpolate, which blends, bounds and writes the value. The last step writes the end value
 * instead and then runs the callback.
 */
#include "ui/Interpolation.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"

using engine::Color;
using engine::Vector3;
using Function = InterpolationFunctions::InterpolationFunction;

namespace {

// `u` may leave 0..1 when an easing overshoots: from 2 to 4 at u = 1.1 the result is 4.2.
Vector3 Blend(Vector3 a, Vector3 b, float u) { return a + (b - a) * u; }
float Blend(float a, float b, float u) { return a + (b - a) * u; }
// Alpha blends like the other channels, so a colour animation also fades if the two alphas differ.
Color Blend(Color a, Color b, float u) {
    return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u,
            a.a + (b.a - a.a) * u};
}

} // namespace

// Restarts the clock and state whatever they were, so an ended object can be armed again.
void Interpolation::Arm(Function function, float travelTime, float startDelay,
                        EndedCallback callback) {
    // A missing easing would fail on the first call; linear is the harmless reading.
    interpolationFunction =
        function ? std::move(function) : Function(&InterpolationFunctions::Linear);
    time = travelTime;
    delay = startDelay;
    t = 0;
    interpolationEndedCallback = std::move(callback);
    interpolationState = InterpolationState::Delaying;
}

void Interpolation::Interpolate(float dt) {
    switch (interpolationState) {
    case InterpolationState::Delaying:
        // With a delay of 0.5 and steps of 0.2, t reaches 0.6 on the third step and the fourth
        // starts the travel at 0.2. Even with no delay, the first step only changes the state and
        // writes nothing.
        t += dt;
        // The part of dt beyond the delay is dropped: the travel starts at 0.
        if (t > delay) {
            t = 0;
            interpolationState = InterpolationState::Interpolating;
        }
        return;
    case InterpolationState::Interpolating:
        // A target destroyed with its scene ends the animation silently.
        if (GetGameObject() == nullptr) {
            interpolationState = InterpolationState::Ended;
            return;
        }
        t += dt;
        // A travel time of zero fails this test on the first travelling step, so Progress never
        // divides by zero.
        if (t < time) {
            Interpolate();
            return;
        }
        EndInterpolation();
        // Set before the callback runs: a callback that arms this object again keeps its new
        // Delaying state, which a later assignment would overwrite.
        interpolationState = InterpolationState::Ended;
        OnInterpolationEnded();
        return;
    case InterpolationState::NotInitialized:
    case InterpolationState::Ended:
        return;
    }
}

void Interpolation::OnInterpolationEnded() {
    if (!interpolationEndedCallback) return;
    engine::GameObject* owner = GetGameObject();
    // Looked up afresh, since the callback is handed the owner and must not receive null.
    if (owner == nullptr) return;
    interpolationEndedCallback(owner);
}

// --- What the kinds share ---

template <class Kind, class Target, class Value>
void TargetInterpolation<Kind, Target, Value>::Init(Target* target_, Value to_, Function function,
                                                    float travelTime, float startDelay,
                                                    EndedCallback callback) {
    // The start value is read now, not when the delay is over. If something else moves the target
    // during the delay, the first write jumps back to the path from this value.
    const Value current = target_ != nullptr ? kind().Read(*target_) : Kind::Resting();
    Init(target_, current, to_, std::move(function), travelTime, startDelay, std::move(callback));
}

template <class Kind, class Target, class Value>
void TargetInterpolation<Kind, Target, Value>::Init(Target* target_, Value from_, Value to_,
                                                    Function function, float travelTime,
                                                    float startDelay, EndedCallback callback) {
    target = target_;
    // Must follow the assignment above, because the addresses are taken from the stored reference.
    SetPrefetch(target);
    from = from_;
    to = to_;
    Arm(std::move(function), travelTime, startDelay, std::move(callback));
}

// Bounded is looked up on Kind, so a kind's own version replaces the pass-through one: an alpha
// blended to 1.1 is written as 1, while a scale of 1.1 goes through unchanged.
template <class Kind, class Target, class Value>
void TargetInterpolation<Kind, Target, Value>::Interpolate() {
    if (Target* live = target.get())
        kind().Write(*live, Kind::Bounded(Blend(from, to, Progress())));
}

template <class Kind, class Target, class Value>
void TargetInterpolation<Kind, Target, Value>::EndInterpolation() {
    // Neither the easing nor Bounded is applied, so the target ends on `to` even if the easing
    // does not finish at exactly 1.
    if (Target* live = target.get()) kind().Write(*live, to);
}

// Null both for a target that was never given and for one that is gone; the timed step ends the
// animation on either.
template <class Kind, class Target, class Value>
engine::GameObject* TargetInterpolation<Kind, Target, Value>::GetGameObject() const {
    Target* live = target.get();
    return live != nullptr ? live->gameObject() : nullptr;
}

// The template bodies are visible only in this file, so a new kind needs its own line here or its
// users will not link.
template class TargetInterpolation<PositionInterpolation, engine::Transform, Vector3>;
template class TargetInterpolation<RotationInterpolation, engine::Transform, Vector3>;
template class TargetInterpolation<ScaleInterpolation, engine::Transform, Vector3>;
template class TargetInterpolation<AnchoredPositionInterpolation, engine::RectTransform, Vector3>;
template class TargetInterpolation<CGAlphaInterpolation, engine::CanvasGroup, float>;
template class TargetInterpolation<ColorInterpolation, engine::SpriteRenderer, Color>;
template class TargetInterpolation<UIColorInterpolation, engine::Graphic, Color>;

// --- Reading and writing each kind's value ---

Vector3 PositionInterpolation::Read(const engine::Transform& target) const {
    return local ? target.localPosition() : target.position();
}
void PositionInterpolation::Write(engine::Transform& target, Vector3 value) const {
    if (local) {
        target.SetLocalPosition(value);
    } else {
        target.SetPosition(value);
    }
}

Vector3 RotationInterpolation::Read(const engine::Transform& target) const {
    return local ? target.localEulerAngles() : target.eulerAngles();
}
// Receives the three blended angles as plain numbers, in the space that Read took them from.
void RotationInterpolation::Write(engine::Transform& target, Vector3 value) const {
    if (local) {
        target.SetLocalEulerAngles(value);
    } else {
        target.SetEulerAngles(value);
    }
}

// Scale has no choice of space: it is read and written relative to the parent.
Vector3 ScaleInterpolation::Read(const engine::Transform& target) { return target.localScale(); }
void ScaleInterpolation::Write(engine::Transform& target, Vector3 value) {
    target.SetLocalScale(value);
}

Vector3 AnchoredPositionInterpolation::Read(const engine::RectTransform& target) {
    return target.anchoredPosition3D();
}
void AnchoredPositionInterpolation::Write(engine::RectTransform& target, Vector3 value) {
    target.SetAnchoredPosition3D(value);
}

float CGAlphaInterpolation::Read(const engine::CanvasGroup& target) { return target.alpha(); }
// Blended values arrive already clamped to 0..1, but the end value arrives just as the caller gave
// it.
void CGAlphaInterpolation::Write(engine::CanvasGroup& target, float value) {
    target.SetAlpha(value);
}

Color ColorInterpolation::Read(const engine::SpriteRenderer& target) { return target.color(); }
// An overshooting easing can pass channels outside 0..1 here, since colours are not bounded before
// the write.
void ColorInterpolation::Write(engine::SpriteRenderer& target, Color value) {
    target.SetColor(value);
}

Color UIColorInterpolation::Read(const engine::Graphic& target) { return target.color(); }
void UIColorInterpolation::Write(engine::Graphic& target, Color value) { target.SetColor(value); }

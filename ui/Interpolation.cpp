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

Vector3 Blend(Vector3 a, Vector3 b, float u) { return a + (b - a) * u; }
Color Blend(Color a, Color b, float u) {
    return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u,
            a.a + (b.a - a.a) * u};
}

template <class T>
engine::GameObject* OwnerOf(const engine::Ref<T>& target) {
    T* live = target.get();
    return live != nullptr ? live->gameObject() : nullptr;
}

} // namespace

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
        if (t < time) {
            Interpolate();
            return;
        }
        EndInterpolation();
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
    if (owner == nullptr) return;
    interpolationEndedCallback(owner);
}

// --- Position ---

void PositionInterpolation::Init(engine::Transform* target, Vector3 to_, Function function,
                                 float travelTime, float startDelay, bool local_,
                                 EndedCallback callback) {
    Vector3 current;
    if (target != nullptr) current = local_ ? target->localPosition() : target->position();
    Init(target, current, to_, std::move(function), travelTime, startDelay, local_,
         std::move(callback));
}
void PositionInterpolation::Init(engine::Transform* target, Vector3 from_, Vector3 to_,
                                 Function function, float travelTime, float startDelay, bool local_,
                                 EndedCallback callback) {
    transform = target;
    SetPrefetch(transform);
    from = from_;
    to = to_;
    local = local_;
    Arm(std::move(function), travelTime, startDelay, std::move(callback));
}
void PositionInterpolation::Write(Vector3 value) {
    engine::Transform* target = transform.get();
    if (target == nullptr) return;
    if (local) {
        target->SetLocalPosition(value);
    } else {
        target->SetPosition(value);
    }
}
void PositionInterpolation::Interpolate() { Write(Blend(from, to, Progress())); }
void PositionInterpolation::EndInterpolation() { Write(to); }
engine::GameObject* PositionInterpolation::GetGameObject() const { return OwnerOf(transform); }

// --- Rotation ---

void RotationInterpolation::Init(engine::Transform* target, Vector3 to_, Function function,
                                 float travelTime, float startDelay, bool local_,
                                 EndedCallback callback) {
    Vector3 current;
    if (target != nullptr) current = local_ ? target->localEulerAngles() : target->eulerAngles();
    Init(target, current, to_, std::move(function), travelTime, startDelay, local_,
         std::move(callback));
}
void RotationInterpolation::Init(engine::Transform* target, Vector3 from_, Vector3 to_,
                                 Function function, float travelTime, float startDelay, bool local_,
                                 EndedCallback callback) {
    transform = target;
    SetPrefetch(transform);
    from = from_;
    to = to_;
    local = local_;
    Arm(std::move(function), travelTime, startDelay, std::move(callback));
}
void RotationInterpolation::Write(Vector3 value) {
    engine::Transform* target = transform.get();
    if (target == nullptr) return;
    if (local) {
        target->SetLocalEulerAngles(value);
    } else {
        target->SetEulerAngles(value);
    }
}
void RotationInterpolation::Interpolate() { Write(Blend(from, to, Progress())); }
void RotationInterpolation::EndInterpolation() { Write(to); }
engine::GameObject* RotationInterpolation::GetGameObject() const { return OwnerOf(transform); }

// --- Scale ---

void ScaleInterpolation::Init(engine::Transform* target, Vector3 to_, Function function,
                              float travelTime, float startDelay, EndedCallback callback) {
    Vector3 current = target != nullptr ? target->localScale() : Vector3::one();
    Init(target, current, to_, std::move(function), travelTime, startDelay, std::move(callback));
}
void ScaleInterpolation::Init(engine::Transform* target, Vector3 from_, Vector3 to_,
                              Function function, float travelTime, float startDelay,
                              EndedCallback callback) {
    transform = target;
    SetPrefetch(transform);
    from = from_;
    to = to_;
    Arm(std::move(function), travelTime, startDelay, std::move(callback));
}
void ScaleInterpolation::Interpolate() {
    if (engine::Transform* target = transform.get()) {
        target->SetLocalScale(Blend(from, to, Progress()));
    }
}
void ScaleInterpolation::EndInterpolation() {
    if (engine::Transform* target = transform.get()) target->SetLocalScale(to);
}
engine::GameObject* ScaleInterpolation::GetGameObject() const { return OwnerOf(transform); }

// --- Anchored position ---

void AnchoredPositionInterpolation::Init(engine::RectTransform* target, Vector3 to_,
                                         Function function, float travelTime, float startDelay,
                                         EndedCallback callback) {
    Vector3 current = target != nullptr ? target->anchoredPosition3D() : Vector3{};
    Init(target, current, to_, std::move(function), travelTime, startDelay, std::move(callback));
}
void AnchoredPositionInterpolation::Init(engine::RectTransform* target, Vector3 from_, Vector3 to_,
                                         Function function, float travelTime, float startDelay,
                                         EndedCallback callback) {
    rectTransform = target;
    SetPrefetch(rectTransform);
    from = from_;
    to = to_;
    Arm(std::move(function), travelTime, startDelay, std::move(callback));
}
void AnchoredPositionInterpolation::Interpolate() {
    if (engine::RectTransform* target = rectTransform.get()) {
        target->SetAnchoredPosition3D(Blend(from, to, Progress()));
    }
}
void AnchoredPositionInterpolation::EndInterpolation() {
    if (engine::RectTransform* target = rectTransform.get()) target->SetAnchoredPosition3D(to);
}
engine::GameObject* AnchoredPositionInterpolation::GetGameObject() const {
    return OwnerOf(rectTransform);
}

// --- Canvas-group alpha ---

void CGAlphaInterpolation::Init(engine::CanvasGroup* target, float to_, Function function,
                                float travelTime, float startDelay, EndedCallback callback) {
    float current = target != nullptr ? target->alpha() : 1.0f;
    Init(target, current, to_, std::move(function), travelTime, startDelay, std::move(callback));
}
void CGAlphaInterpolation::Init(engine::CanvasGroup* target, float from_, float to_,
                                Function function, float travelTime, float startDelay,
                                EndedCallback callback) {
    canvasGroup = target;
    SetPrefetch(canvasGroup);
    from = from_;
    to = to_;
    Arm(std::move(function), travelTime, startDelay, std::move(callback));
}
void CGAlphaInterpolation::Interpolate() {
    if (engine::CanvasGroup* target = canvasGroup.get()) {
        target->SetAlpha(engine::Mathf::Clamp01(from + (to - from) * Progress()));
    }
}
void CGAlphaInterpolation::EndInterpolation() {
    if (engine::CanvasGroup* target = canvasGroup.get()) target->SetAlpha(to);
}
engine::GameObject* CGAlphaInterpolation::GetGameObject() const { return OwnerOf(canvasGroup); }

// --- Sprite colour ---

void ColorInterpolation::Init(engine::SpriteRenderer* target, Color to_, Function function,
                              float travelTime, float startDelay, EndedCallback callback) {
    Color current = target != nullptr ? target->color() : Color::white();
    Init(target, current, to_, std::move(function), travelTime, startDelay, std::move(callback));
}
void ColorInterpolation::Init(engine::SpriteRenderer* target, Color from_, Color to_,
                              Function function, float travelTime, float startDelay,
                              EndedCallback callback) {
    spriteRenderer = target;
    SetPrefetch(spriteRenderer);
    from = from_;
    to = to_;
    Arm(std::move(function), travelTime, startDelay, std::move(callback));
}
void ColorInterpolation::Interpolate() {
    if (engine::SpriteRenderer* target = spriteRenderer.get()) {
        target->SetColor(Blend(from, to, Progress()));
    }
}
void ColorInterpolation::EndInterpolation() {
    if (engine::SpriteRenderer* target = spriteRenderer.get()) target->SetColor(to);
}
engine::GameObject* ColorInterpolation::GetGameObject() const { return OwnerOf(spriteRenderer); }

// --- UI graphic colour ---

void UIColorInterpolation::Init(engine::Graphic* target, Color to_, Function function,
                                float travelTime, float startDelay, EndedCallback callback) {
    Color current = target != nullptr ? target->color() : Color::white();
    Init(target, current, to_, std::move(function), travelTime, startDelay, std::move(callback));
}
void UIColorInterpolation::Init(engine::Graphic* target, Color from_, Color to_, Function function,
                                float travelTime, float startDelay, EndedCallback callback) {
    graphic = target;
    SetPrefetch(graphic);
    from = from_;
    to = to_;
    Arm(std::move(function), travelTime, startDelay, std::move(callback));
}
void UIColorInterpolation::Interpolate() {
    if (engine::Graphic* target = graphic.get()) target->SetColor(Blend(from, to, Progress()));
}
void UIColorInterpolation::EndInterpolation() {
    if (engine::Graphic* target = graphic.get()) target->SetColor(to);
}
engine::GameObject* UIColorInterpolation::GetGameObject() const { return OwnerOf(graphic); }

#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "ui/InterpolationFunctions.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Graphic;
class RectTransform;
class SpriteRenderer;
} // namespace engine

// One running animation of a value of a scene object: waits `delay`, then travels from `from` to
// `to` over `time` seconds along an easing function, writes `to` exactly at the end and reports.
// Owned by InterpolationController's list; never keeps its target alive.
class Interpolation {
public:
    enum class InterpolationState : int32_t {
        NotInitialized = 0,
        Delaying = 1,
        Interpolating = 2,
        Ended = 3
    };
    using EndedCallback = std::function<void(engine::GameObject*)>;

    Interpolation() = default;
    virtual ~Interpolation() = default;
    Interpolation(const Interpolation&) = delete;
    Interpolation& operator=(const Interpolation&) = delete;

    bool IsInitialized() const { return interpolationState > InterpolationState::NotInitialized; }
    bool HasEnded() const { return interpolationState == InterpolationState::Ended; }

    // One controller step of `dt` seconds.
    void Interpolate(float dt);

    InterpolationFunctions::InterpolationFunction interpolationFunction;
    float time = 1;
    float delay = 0;
    float t = 0;
    InterpolationState interpolationState = InterpolationState::NotInitialized;
    EndedCallback interpolationEndedCallback;

    // Writes the value for the current progress.
    virtual void Interpolate() = 0;
    // Writes the end value exactly.
    virtual void EndInterpolation() = 0;
    // The object owning the target; null once the target is gone.
    virtual engine::GameObject* GetGameObject() const = 0;
    virtual void OnInterpolationEnded();

    // Addresses the next step will touch (the target and its liveness record), so that the
    // controller can ask for them ahead of time; never dereferenced.
    const void* prefetchTarget = nullptr;
    const void* prefetchLiveness = nullptr;

protected:
    void Arm(InterpolationFunctions::InterpolationFunction function, float travelTime,
             float startDelay, EndedCallback callback);
    template <class T>
    void SetPrefetch(const engine::Ref<T>& target) {
        prefetchTarget = target.get();
        prefetchLiveness = target.Key();
    }
    // Eased progress of the travel, not clamped.
    float Progress() const { return interpolationFunction(t / time); }
};

// What the seven kinds share: a target that may go away, the values `from` and `to`, the two
// arming forms and the writes. `Kind` (the class deriving from this) supplies Read and Write of
// its value on a live target, `Resting`, the start value when armed from the current value with
// no target, and may hide `Bounded`, which limits a blended value before it is written.
template <class Kind, class Target, class Value>
class TargetInterpolation : public Interpolation {
public:
    using Interpolation::Interpolate;
    void Init(Target* target_, Value to_, InterpolationFunctions::InterpolationFunction function,
              float travelTime, float startDelay, EndedCallback callback = {});
    void Init(Target* target_, Value from_, Value to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, EndedCallback callback = {});
    void Interpolate() override;
    void EndInterpolation() override;
    engine::GameObject* GetGameObject() const override;

    engine::Ref<Target> target;
    Value from{}, to{};

    static Value Bounded(Value value) { return value; }

private:
    Kind& kind() { return static_cast<Kind&>(*this); }
};

// Position and rotation read and write in local or world space by `local`, set before arming.
template <class Kind>
class SpaceInterpolation : public TargetInterpolation<Kind, engine::Transform, engine::Vector3> {
    using Base = TargetInterpolation<Kind, engine::Transform, engine::Vector3>;

public:
    void Init(engine::Transform* target_, engine::Vector3 to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, bool local_, Interpolation::EndedCallback callback = {}) {
        local = local_;
        Base::Init(target_, to_, std::move(function), travelTime, startDelay, std::move(callback));
    }
    void Init(engine::Transform* target_, engine::Vector3 from_, engine::Vector3 to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, bool local_, Interpolation::EndedCallback callback = {}) {
        local = local_;
        Base::Init(target_, from_, to_, std::move(function), travelTime, startDelay,
                   std::move(callback));
    }

    bool local = false;
};

class PositionInterpolation final : public SpaceInterpolation<PositionInterpolation> {
public:
    engine::Vector3 Read(const engine::Transform& target) const;
    void Write(engine::Transform& target, engine::Vector3 value) const;
    static engine::Vector3 Resting() { return {}; }
};

// Euler angles blend per angle with no wrap-around: 350 to 10 turns back through 180.
class RotationInterpolation final : public SpaceInterpolation<RotationInterpolation> {
public:
    engine::Vector3 Read(const engine::Transform& target) const;
    void Write(engine::Transform& target, engine::Vector3 value) const;
    static engine::Vector3 Resting() { return {}; }
};

class ScaleInterpolation final
    : public TargetInterpolation<ScaleInterpolation, engine::Transform, engine::Vector3> {
public:
    static engine::Vector3 Read(const engine::Transform& target);
    static void Write(engine::Transform& target, engine::Vector3 value);
    static engine::Vector3 Resting() { return engine::Vector3::one(); }
};

class AnchoredPositionInterpolation final
    : public TargetInterpolation<AnchoredPositionInterpolation, engine::RectTransform,
                                 engine::Vector3> {
public:
    static engine::Vector3 Read(const engine::RectTransform& target);
    static void Write(engine::RectTransform& target, engine::Vector3 value);
    static engine::Vector3 Resting() { return {}; }
};

// The only kind that clamps: a group alpha outside 0..1 means nothing.
class CGAlphaInterpolation final
    : public TargetInterpolation<CGAlphaInterpolation, engine::CanvasGroup, float> {
public:
    static float Read(const engine::CanvasGroup& target);
    static void Write(engine::CanvasGroup& target, float value);
    static float Resting() { return 1.0f; }
    static float Bounded(float value) { return engine::Mathf::Clamp01(value); }
};

class ColorInterpolation final
    : public TargetInterpolation<ColorInterpolation, engine::SpriteRenderer, engine::Color> {
public:
    static engine::Color Read(const engine::SpriteRenderer& target);
    static void Write(engine::SpriteRenderer& target, engine::Color value);
    static engine::Color Resting() { return engine::Color::white(); }
};

class UIColorInterpolation final
    : public TargetInterpolation<UIColorInterpolation, engine::Graphic, engine::Color> {
public:
    static engine::Color Read(const engine::Graphic& target);
    static void Write(engine::Graphic& target, engine::Color value);
    static engine::Color Resting() { return engine::Color::white(); }
};

// The shared part is compiled once, in Interpolation.cpp.
extern template class TargetInterpolation<PositionInterpolation, engine::Transform,
                                          engine::Vector3>;
extern template class TargetInterpolation<RotationInterpolation, engine::Transform,
                                          engine::Vector3>;
extern template class TargetInterpolation<ScaleInterpolation, engine::Transform, engine::Vector3>;
extern template class TargetInterpolation<AnchoredPositionInterpolation, engine::RectTransform,
                                          engine::Vector3>;
extern template class TargetInterpolation<CGAlphaInterpolation, engine::CanvasGroup, float>;
extern template class TargetInterpolation<ColorInterpolation, engine::SpriteRenderer,
                                          engine::Color>;
extern template class TargetInterpolation<UIColorInterpolation, engine::Graphic, engine::Color>;

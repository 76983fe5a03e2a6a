#pragma once

#include <cstdint>
#include <functional>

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

class PositionInterpolation final : public Interpolation {
public:
    using Interpolation::Interpolate;
    void Init(engine::Transform* target, engine::Vector3 to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, bool local_, EndedCallback callback = {});
    void Init(engine::Transform* target, engine::Vector3 from_, engine::Vector3 to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, bool local_, EndedCallback callback = {});
    void Interpolate() override;
    void EndInterpolation() override;
    engine::GameObject* GetGameObject() const override;

    engine::Ref<engine::Transform> transform;
    engine::Vector3 from, to;
    bool local = false;

private:
    void Write(engine::Vector3 value);
};

// Euler angles blend per angle with no wrap-around: 350 to 10 turns back through 180.
class RotationInterpolation final : public Interpolation {
public:
    using Interpolation::Interpolate;
    void Init(engine::Transform* target, engine::Vector3 to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, bool local_, EndedCallback callback = {});
    void Init(engine::Transform* target, engine::Vector3 from_, engine::Vector3 to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, bool local_, EndedCallback callback = {});
    void Interpolate() override;
    void EndInterpolation() override;
    engine::GameObject* GetGameObject() const override;

    engine::Ref<engine::Transform> transform;
    engine::Vector3 from, to;
    bool local = false;

private:
    void Write(engine::Vector3 value);
};

class ScaleInterpolation final : public Interpolation {
public:
    using Interpolation::Interpolate;
    void Init(engine::Transform* target, engine::Vector3 to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, EndedCallback callback = {});
    void Init(engine::Transform* target, engine::Vector3 from_, engine::Vector3 to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, EndedCallback callback = {});
    void Interpolate() override;
    void EndInterpolation() override;
    engine::GameObject* GetGameObject() const override;

    engine::Ref<engine::Transform> transform;
    engine::Vector3 from, to;
};

class AnchoredPositionInterpolation final : public Interpolation {
public:
    using Interpolation::Interpolate;
    void Init(engine::RectTransform* target, engine::Vector3 to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, EndedCallback callback = {});
    void Init(engine::RectTransform* target, engine::Vector3 from_, engine::Vector3 to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, EndedCallback callback = {});
    void Interpolate() override;
    void EndInterpolation() override;
    engine::GameObject* GetGameObject() const override;

    engine::Ref<engine::RectTransform> rectTransform;
    engine::Vector3 from, to;
};

// The only kind that clamps: a group alpha outside 0..1 means nothing.
class CGAlphaInterpolation final : public Interpolation {
public:
    using Interpolation::Interpolate;
    void Init(engine::CanvasGroup* target, float to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, EndedCallback callback = {});
    void Init(engine::CanvasGroup* target, float from_, float to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, EndedCallback callback = {});
    void Interpolate() override;
    void EndInterpolation() override;
    engine::GameObject* GetGameObject() const override;

    engine::Ref<engine::CanvasGroup> canvasGroup;
    float from = 0, to = 0;
};

class ColorInterpolation final : public Interpolation {
public:
    using Interpolation::Interpolate;
    void Init(engine::SpriteRenderer* target, engine::Color to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, EndedCallback callback = {});
    void Init(engine::SpriteRenderer* target, engine::Color from_, engine::Color to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, EndedCallback callback = {});
    void Interpolate() override;
    void EndInterpolation() override;
    engine::GameObject* GetGameObject() const override;

    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Color from, to;
};

class UIColorInterpolation final : public Interpolation {
public:
    using Interpolation::Interpolate;
    void Init(engine::Graphic* target, engine::Color to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, EndedCallback callback = {});
    void Init(engine::Graphic* target, engine::Color from_, engine::Color to_,
              InterpolationFunctions::InterpolationFunction function, float travelTime,
              float startDelay, EndedCallback callback = {});
    void Interpolate() override;
    void EndInterpolation() override;
    engine::GameObject* GetGameObject() const override;

    engine::Ref<engine::Graphic> graphic;
    engine::Color from, to;
};

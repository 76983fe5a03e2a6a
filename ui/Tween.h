#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/Pool.h"
#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/UIGraphics.h"

namespace engine {
class RectTransform;
class SpriteRenderer;
} // namespace engine

// An editor-placed animation of one property of its own object along a curve: once, looping or
// back and forth, in scaled or unscaled time. Advances itself; independent of the interpolation
// controller. Taken from the pool it starts afresh with its delay; returned, it stops.
class Tween : public engine::Component, public IPoolable {
public:
    enum class LoopType : int32_t { Simple = 0, Loop = 1, PingPong = 2 };
    enum class ResetType : int32_t { ResetToStart = 0, ResetToEnd = 1, Reset = 2, None = 3 };

    bool ignoreTimeScale = false;
    bool playOnStart = false;
    LoopType loopType = LoopType::Simple;
    float delay = 0;
    float duration = 1;
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    ResetType resetOnDisable = ResetType::None;
    std::function<void()> finishingAction;
    float timer = 0;
    bool playing = false;
    bool paused = false;
    float currentDelay = 0;

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override;
    virtual void Play();
    // Applies the value t to the property.
    virtual void OnUpdate(float t) = 0;
    // Captures the kind's start values.
    virtual void Initialize() {}

    void Stop();
    void Pause(bool value) { paused = value; }
    void Clear();
    void SetFinishActionFinish(std::function<void()> action) {
        finishingAction = std::move(action);
    }

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
};

class TweenPos final : public Tween {
public:
    enum class Cord : int32_t { X = 0, Y = 1, Z = 2 };
    Cord SelectedCord = Cord::X;
    float distance = 0;
    float from = 0, to = 0;
    void OnUpdate(float t) override;
    void Initialize() override;
};

// Turns the shorter way round: an angle of 360 gives no turn, 270 turns -90.
class TweenRot final : public Tween {
public:
    enum class Cord : int32_t { X = 0, Y = 1, Z = 2 };
    Cord SelectedCord = Cord::Z;
    float angle = 0;
    float from = 0, to = 0;
    void Play() override;
    void OnUpdate(float t) override;
    void Initialize() override;
};

// Not clamped: a curve that overshoots overshoots the scale.
class TweenScale final : public Tween {
public:
    engine::Vector3 from, to = engine::Vector3::one();
    engine::Ref<engine::Transform> myTransform;
    void OnUpdate(float t) override;

protected:
    void Awake() override;
};

// Flip-book of sprite renderer frames.
class TweenSpriteRend final : public Tween {
public:
    std::vector<engine::Sprite> sprites;
    engine::Ref<engine::SpriteRenderer> sr;
    void OnUpdate(float t) override;

protected:
    void Awake() override;
};

class TweenSpriteRendAlpha final : public Tween {
public:
    float from = 0, to = 1;
    engine::Ref<engine::SpriteRenderer> sr;
    void OnUpdate(float t) override;

protected:
    void Awake() override;
};

class TweenUIGraphicAlpha final : public Tween {
public:
    float from = 0, to = 1;
    engine::Ref<engine::Graphic> graphic;
    void OnUpdate(float t) override;

protected:
    void Awake() override;
};

class TweenUIImageSprite final : public Tween {
public:
    std::vector<engine::Sprite> sprites;
    engine::Ref<engine::Image> image;
    void OnUpdate(float t) override;
};

class TweenUIPosition final : public Tween {
public:
    engine::Vector3 from, to;
    engine::Ref<engine::RectTransform> myTransform;
    void OnUpdate(float t) override;
};

class TweenWorldPosition final : public Tween {
public:
    engine::Vector3 from, to;
    engine::Ref<engine::Transform> myTransform;
    void OnUpdate(float t) override;
};

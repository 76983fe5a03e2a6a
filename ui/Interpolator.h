/*
 * Declares a pooled component that animates one property of its object, with one subclass per
 * property. The base holds the timing and easing settings and fixes when things happen; a subclass
 * holds the end values and implements SaveOriginal, BeginInterpolation and Clear. SaveOriginal has
 * to run before the other two, since they use what it stores.
 */
#pragma once

#include <memory>

#include "core/Pool.h"
#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "ui/InterpolationFunctions.h"

namespace engine {
class CanvasGroup;
class Graphic;
class RectTransform;
class SpriteRenderer;
} // namespace engine

// Editor-placed start of one interpolation of its own object, when the object is made or taken
// again from the pool; returned to the pool, the object gets its saved value back.
class Interpolator : public engine::Component, public IPoolable {
public:
    bool useCustomInterpolationFunction = false;
    // When set, `from` is not passed on and just `to` counts.
    bool interpolateFromCurrent = false;
    float time = 1;
    float delay = 0;
    InterpolationFunctions::InterpolationFunctionType interpolationFunctionType =
        InterpolationFunctions::InterpolationFunctionType::Linear;
    // Read when useCustomInterpolationFunction is set. Each component makes its own curve, with
    // keys at (0, 0) and (1, 1), and shares it with the easing function it hands out.
    std::shared_ptr<engine::AnimationCurve> customInterpolationFunction =
        std::make_shared<engine::AnimationCurve>(
            engine::AnimationCurve{engine::Keyframe{0, 0}, engine::Keyframe{1, 1}});

    // Writes back the value saved when the component was made.
    virtual void Clear() = 0;
    virtual void BeginInterpolation() = 0;

    void PoolAwake(bool firstTime) override;
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override;

protected:
    // Saves the original value, then starts.
    void Awake() override;
    // Called from Awake and not on reuse; a kind that animates another component must also find it
    // here.
    virtual void SaveOriginal() = 0;
    InterpolationFunctions::InterpolationFunction Easing() const;
};

class PositionInterpolator final : public Interpolator {
public:
    engine::Vector3 from, to, original;
    // Chooses the space of the interpolation; `original` is held in local space either way.
    bool local = true;
    void Clear() override;
    void BeginInterpolation() override;

protected:
    void SaveOriginal() override;
};

class RotationInterpolator final : public Interpolator {
public:
    engine::Vector3 from, to, original;
    // Passed to Init with the angles; saving and restoring do not look at it.
    bool local = true;
    void Clear() override;
    void BeginInterpolation() override;

protected:
    void SaveOriginal() override;
};

class ScaleInterpolator final : public Interpolator {
public:
    engine::Vector3 from, to, original;
    void Clear() override;
    void BeginInterpolation() override;

protected:
    void SaveOriginal() override;
};

class AnchoredPositionInterpolator final : public Interpolator {
public:
    engine::Vector3 from, to, original;
    // Filled by SaveOriginal, replacing any earlier value; null turns the whole component off.
    engine::Ref<engine::RectTransform> rectTransform;
    void Clear() override;
    void BeginInterpolation() override;

protected:
    void SaveOriginal() override;
};

class CGAlphaInterpolator final : public Interpolator {
public:
    // The defaults fade in from invisible to opaque.
    float from = 0, to = 1, original = 1;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    void Clear() override;
    void BeginInterpolation() override;

protected:
    void SaveOriginal() override;
};

class ColorInterpolator final : public Interpolator {
public:
    engine::Color from, to, original;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    void Clear() override;
    void BeginInterpolation() override;

protected:
    void SaveOriginal() override;
};

class UIColorInterpolator final : public Interpolator {
public:
    engine::Color from, to, original;
    // Found by SaveOriginal on the same object.
    engine::Ref<engine::Graphic> graphic;
    void Clear() override;
    void BeginInterpolation() override;

protected:
    void SaveOriginal() override;
};

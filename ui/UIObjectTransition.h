#pragma once

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class CanvasGroup;
class Graphic;
class RectTransform;
} // namespace engine

class UIObjectTransitionController;

// One animated property of a UI element entering or leaving (alpha, group alpha, move, scale),
// with its own enter and exit timing, in unscaled time so it plays while the game is paused.
// Driven through the element's UIObjectTransitionController or by direct calls.
class UIObjectTransition : public engine::Component {
public:
    struct UIObjectTransitionParams {
        float delay = 0;
        float time = 1;
        engine::AnimationCurve curve{engine::Keyframe{0, 0}, engine::Keyframe{1, 1}};
    };

    UIObjectTransitionParams enterParams;
    UIObjectTransitionParams exitParams;
    engine::Ref<UIObjectTransitionController> controller;
    UIObjectTransitionParams transitionParams;
    float t = 0;
    bool entering = false;
    bool exiting = false;
    bool delaying = false;
    bool isVisible = false;

    // Ignored while entering or visible.
    void Enter(engine::Vector2 direction);
    // Ignored while exiting or hidden.
    void Exit(engine::Vector2 direction);

protected:
    virtual void OnEnter(engine::Vector2 direction) = 0;
    virtual void OnExit(engine::Vector2 direction) = 0;
    // Progress 0..1 of the current phase.
    virtual void TransitionUpdate(float progress) = 0;
    virtual void OnEnterDone() {}
    virtual void OnExitDone() {}

    // Registers Enter and Exit with the controller on this object.
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The current curve's value at p.
    float Weight(float p) const { return transitionParams.curve.Evaluate(p); }
};

class UIObjectAlphaTransition final : public UIObjectTransition {
public:
    float enterAlpha = 0, defaultAlpha = 1, exitAlpha = 0;
    float from = 0, to = 1;
    engine::Ref<engine::Graphic> graphic;

protected:
    void Awake() override;
    void OnEnter(engine::Vector2 direction) override;
    void OnExit(engine::Vector2 direction) override;
    void TransitionUpdate(float progress) override;

private:
    float CurrentAlpha() const;
};

// Not interactable while it moves; interactable once an enter has finished.
class UIObjectCanvasGroupTransition final : public UIObjectTransition {
public:
    float enterAlpha = 0, defaultAlpha = 1, exitAlpha = 0;
    float from = 0, to = 1;
    engine::Ref<engine::CanvasGroup> cg;

protected:
    void Awake() override;
    void OnEnter(engine::Vector2 direction) override;
    void OnExit(engine::Vector2 direction) override;
    void TransitionUpdate(float progress) override;
    void OnEnterDone() override;
};

// Offsets from the element's own place; with a direction, it enters from the side the
// direction points to and leaves towards the other, whatever the signs of the offsets.
class UIObjectMoveTransition final : public UIObjectTransition {
public:
    engine::Vector3 enterPosition, defaultPosition, exitPosition;
    engine::Vector3 from, to;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Vector3 origin;

protected:
    void Awake() override;
    void Start() override;
    void OnEnter(engine::Vector2 direction) override;
    void OnExit(engine::Vector2 direction) override;
    void TransitionUpdate(float progress) override;
};

class UIObjectScaleTransition final : public UIObjectTransition {
public:
    engine::Vector3 enterScale, defaultScale = engine::Vector3::one(), exitScale;
    engine::Vector3 from, to;

protected:
    void Awake() override;
    void OnEnter(engine::Vector2 direction) override;
    void OnExit(engine::Vector2 direction) override;
    void TransitionUpdate(float progress) override;
};

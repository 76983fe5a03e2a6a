#pragma once

#include "engine/AnimationCurve.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Transform;
}

// How the camera rig moves one of its transforms; advanced once a frame by the controller.
class ICameraMovement {
public:
    virtual ~ICameraMovement() = default;
    virtual void UpdateCameraPosition() = 0;
    virtual bool IsDone() = 0;
};

// A short additive effect on the modifiers transform (a shake, say).
class ICameraModifier : public ICameraMovement {
public:
    virtual void SetTransform(engine::Transform* transform) = 0;
};

// Moves the position transform to a target point.
class CameraPositioningMovement : public ICameraMovement {
public:
    virtual void SetTargetPosition(engine::Transform* movedTransform, engine::Vector3 target);
    // At the target, to within rounding.
    bool IsDone() override;

protected:
    engine::Ref<engine::Transform> transform;
    engine::Vector3 targetPosition = engine::Vector3::zero();
};

// Pushes the zoom transform along a direction to a target zoom.
class CameraZoomMovement : public ICameraMovement {
public:
    virtual void SetTargetZoom(engine::Transform* movedTransform, engine::Vector3 zoomDirection,
                               float zoom, float currentZoom);
    bool IsDone() override { return IsDone(0.1f); }
    bool IsDone(float tolerance) const;
    float CurrentZoom() const { return currentZoom_; }

protected:
    // The zoom transform's place for the current zoom.
    virtual void Place();

    engine::Ref<engine::Transform> transform;
    engine::Vector3 direction{0, 0, 1};
    float targetZoom = 0;
    float currentZoom_ = 0;
};

// Keeps the position transform on a moving target.
class CameraFollowingMovement : public ICameraMovement {
public:
    virtual void SetTargetTransform(engine::Transform* movedTransform, engine::Transform* target);
    bool IsDone() override;

protected:
    engine::Ref<engine::Transform> transform;
    engine::Ref<engine::Transform> targetTransform;
};

class CameraInstantPositioning : public CameraPositioningMovement {
public:
    void SetTargetPosition(engine::Transform* movedTransform, engine::Vector3 target) override;
    void UpdateCameraPosition() override {}
};

// Eases in and out over `time` seconds.
class CameraSmoothPositioning : public CameraPositioningMovement {
public:
    explicit CameraSmoothPositioning(float time) : time(time) {}
    void SetTargetPosition(engine::Transform* movedTransform, engine::Vector3 target) override;
    void UpdateCameraPosition() override;

protected:
    float time;
    float t = 0;
    engine::Vector3 from;
};

// Follows a curve over `time` seconds; values past 1 overshoot the target.
class CameraCurvePositioning : public CameraSmoothPositioning {
public:
    CameraCurvePositioning(float time, engine::AnimationCurve curve)
        : CameraSmoothPositioning(time), curve(std::move(curve)) {}
    void UpdateCameraPosition() override;

private:
    engine::AnimationCurve curve;
};

class CameraInstantZoom : public CameraZoomMovement {
public:
    void SetTargetZoom(engine::Transform* movedTransform, engine::Vector3 zoomDirection, float zoom,
                       float currentZoom) override;
    void UpdateCameraPosition() override {}
};

class CameraSmoothZoom : public CameraZoomMovement {
public:
    explicit CameraSmoothZoom(float time) : time(time) {}
    void SetTargetZoom(engine::Transform* movedTransform, engine::Vector3 zoomDirection, float zoom,
                       float currentZoom) override;
    void UpdateCameraPosition() override;

protected:
    virtual float Factor(float x) const;

    float time;
    float t = 0;
    float from = 0;
};

class CameraCurveZoom : public CameraSmoothZoom {
public:
    CameraCurveZoom(float time, engine::AnimationCurve curve)
        : CameraSmoothZoom(time), curve(std::move(curve)) {}

protected:
    float Factor(float x) const override { return curve.Evaluate(x); }

private:
    engine::AnimationCurve curve;
};

// A smooth zoom for the flat camera: a push of the zoom along the direction's depth would only
// move an orthographic view sideways, so it narrows the main camera's view instead, as much as
// the push would from the camera's distance, and leaves the zoom transform in place. The view's
// size comes back when the zoom returns to 0 or another movement takes over.
class CameraLensZoom : public CameraSmoothZoom {
public:
    using CameraSmoothZoom::CameraSmoothZoom;
    ~CameraLensZoom() override;
    void SetTargetZoom(engine::Transform* movedTransform, engine::Vector3 zoomDirection, float zoom,
                       float currentZoom) override;

protected:
    void Place() override;

private:
    // The main camera's view size and distance at no zoom, kept while any lens zoom lives (the
    // zoom back is a new movement that takes over from the zoom in).
    static inline float baseSize_ = 0;
    static inline float distance_ = 0;
    static inline int live_ = 0;
    bool counted_ = false;
};

// Critically damped: reaches the target in about smoothTime without overshooting. The velocity
// carries over when the target changes, so retargeting does not jerk.
class CameraSmoothDampZoom : public CameraZoomMovement {
public:
    explicit CameraSmoothDampZoom(float smoothTime) : smoothTime(smoothTime) {}
    void UpdateCameraPosition() override;

private:
    float smoothTime;
    float zoomVelocity = 0;
};

// Pulled by a spring towards the target; damped only within the spring's length.
class CameraSpringFollowing : public CameraFollowingMovement {
public:
    CameraSpringFollowing(float springStiffness, float springDamping, float springLength)
        : springStiffness(springStiffness), springDamping(springDamping),
          springLength(springLength) {}
    void UpdateCameraPosition() override;
    bool IsDone() override;

private:
    float springStiffness;
    float springDamping;
    float springLength;
    float minDelta = 0.1f;
    engine::Vector3 velocity = engine::Vector3::zero();
};

// Accelerates towards the target and never trails it by more than targetMaxDist.
class CameraSmoothFollowing : public CameraFollowingMovement {
public:
    CameraSmoothFollowing(float acceleration, float posToSpeedRatio, float targetMaxDist)
        : acceleration(acceleration), posToSpeedRatio(posToSpeedRatio),
          targetMaxDist(targetMaxDist) {}
    void UpdateCameraPosition() override;

private:
    float acceleration;
    float posToSpeedRatio;
    float targetMaxDist;
    engine::Vector3 currentSpeed = engine::Vector3::zero();
};

// A decaying sine on each axis. It lasts 5 / (freq × decay) seconds on its longest axis, so a
// zero frequency or decay would never end: such a shake is not valid.
class CameraShake : public ICameraModifier {
public:
    CameraShake(engine::Vector3 amp, engine::Vector3 freq, engine::Vector3 decay);
    void SetTransform(engine::Transform* modifiedTransform) override;
    void UpdateCameraPosition() override;
    bool IsDone() override { return time < t; }

    // Every axis ends in a finite time.
    bool IsValid() const;
    float Duration() const { return time; }

private:
    engine::Ref<engine::Transform> transform;
    engine::Vector3 amp;
    engine::Vector3 freq;
    engine::Vector3 decay;
    engine::Vector3 period;
    engine::Vector3 duration;
    float time = 0;
    float t = 0;
};

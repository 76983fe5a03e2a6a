/*
 * Moves the camera rig with small movement objects: a SetTarget call hands over a transform and a
 * goal, then UpdateCameraPosition advances by the frame's delta time. Timed moves interpolate from
 * a stored start, while the following ones measure the gap to a live target anew each frame. Zooms
 * keep a single number and leave its effect to Place, which the lens zoom overrides to resize the
 * main camera's view. Call SetTarget before the updates, because it also restarts the clock and
 * the start value of a timed move.
 */
#include "core/CameraMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/SmoothDamp.h"
#include "engine/Time.h"
#include "engine/Transform.h"

using engine::Vector3;

namespace {

// Compared with squared distances, so it stands for 1e-5 units.
constexpr float kArrived = 1e-10f;
constexpr float kTwoPi = 6.2831855f;

// Eases in and out: 3x² − 2x³ over x clamped to [0, 1].
float SmoothStep(float x) {
    // The clamp matters on the last, late frame: at x = 1.5 the polynomial gives 2.25 × 0 = 0,
    // which would throw the camera back to its start.
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

float SqrDistance(Vector3 a, Vector3 b) {
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// A vector shorter than 1e-5 gives zero, so a target already reached causes no division by almost
// nothing.
Vector3 Normalized(Vector3 v) {
    float m = v.magnitude();
    return m > 1e-5f ? v * (1 / m) : Vector3::zero();
}

} // namespace

void CameraPositioningMovement::SetTargetPosition(engine::Transform* movedTransform,
                                                  Vector3 target) {
    transform = movedTransform;
    targetPosition = target;
}

bool CameraPositioningMovement::IsDone() {
    // Without a transform there is nothing left to move, so the movement counts as done rather
    // than staying unfinished for good.
    if (transform == nullptr) return true;
    return SqrDistance(transform->localPosition(), targetPosition) < kArrived;
}

void CameraZoomMovement::SetTargetZoom(engine::Transform* movedTransform, Vector3 zoomDirection,
                                       float zoom, float currentZoom) {
    transform = movedTransform;
    direction = zoomDirection;
    targetZoom = zoom;
    currentZoom_ = currentZoom;
}

bool CameraZoomMovement::IsDone(float tolerance) const {
    return std::fabs(targetZoom - currentZoom_) < tolerance;
}

void CameraZoomMovement::Place() {
    // An offset from the parent's origin. The direction is not normalized, so its length scales
    // the zoom: (0, 0, 1) at zoom 3 gives (0, 0, 3).
    if (transform != nullptr) transform->SetLocalPosition(direction * currentZoom_);
}

void CameraFollowingMovement::SetTargetTransform(engine::Transform* movedTransform,
                                                 engine::Transform* target) {
    transform = movedTransform;
    targetTransform = target;
}

bool CameraFollowingMovement::IsDone() {
    if (transform == nullptr || targetTransform == nullptr) return true;
    return SqrDistance(transform->localPosition(), targetTransform->position()) < kArrived;
}

void CameraInstantPositioning::SetTargetPosition(engine::Transform* movedTransform,
                                                 Vector3 target) {
    CameraPositioningMovement::SetTargetPosition(movedTransform, target);
    // Placed at once, which is why the update of this class has nothing to do.
    if (transform != nullptr) transform->SetLocalPosition(targetPosition);
}

void CameraSmoothPositioning::SetTargetPosition(engine::Transform* movedTransform, Vector3 target) {
    CameraPositioningMovement::SetTargetPosition(movedTransform, target);
    t = 0;
    // Starts from wherever the transform is now, so a new target in mid-move causes no jump in
    // position.
    from = transform != nullptr ? transform->localPosition() : Vector3::zero();
}

void CameraSmoothPositioning::UpdateCameraPosition() {
    // Tested before the clock advances, so the frame that passes the end still runs: with time 2,
    // t goes from 1.99 to 2.01, the factor is 1 and the camera lands exactly on the target.
    if (t > time || transform == nullptr) return;
    t += engine::Time::deltaTime();
    const float k = std::clamp(SmoothStep(time > 0 ? t / time : 1), 0.0f, 1.0f);
    transform->SetLocalPosition(from + (targetPosition - from) * k);
}

void CameraCurvePositioning::UpdateCameraPosition() {
    if (t > time || transform == nullptr) return;
    t += engine::Time::deltaTime();
    // Not clamped: a value of 1.1 goes a tenth of the way past the target. The last x is usually a
    // little above 1, so the resting place depends on what the curve returns there.
    const float k = curve.Evaluate(time > 0 ? t / time : 1);
    transform->SetLocalPosition(from + (targetPosition - from) * k);
}

void CameraInstantZoom::SetTargetZoom(engine::Transform* movedTransform, Vector3 zoomDirection,
                                      float zoom, float currentZoom) {
    CameraZoomMovement::SetTargetZoom(movedTransform, zoomDirection, zoom, currentZoom);
    // Must precede Place, which reads the current zoom and not the target.
    currentZoom_ = targetZoom;
    Place();
}

void CameraSmoothZoom::SetTargetZoom(engine::Transform* movedTransform, Vector3 zoomDirection,
                                     float zoom, float currentZoom) {
    CameraZoomMovement::SetTargetZoom(movedTransform, zoomDirection, zoom, currentZoom);
    t = 0;
    // Taken from the caller, not from the transform, so a zoom that takes over needs the previous
    // one's current value to continue smoothly.
    from = currentZoom;
}

float CameraSmoothZoom::Factor(float x) const { return SmoothStep(x); }

void CameraSmoothZoom::UpdateCameraPosition() {
    // No transform check here: the zoom value advances without one, and Place decides what it
    // needs.
    if (t > time) return;
    t += engine::Time::deltaTime();
    currentZoom_ = from + (targetZoom - from) * Factor(time > 0 ? t / time : 1);
    Place();
}

void CameraLensZoom::SetTargetZoom(engine::Transform* movedTransform, Vector3 zoomDirection,
                                   float zoom, float currentZoom) {
    CameraSmoothZoom::SetTargetZoom(movedTransform, zoomDirection, zoom, currentZoom);
    // Clears the push an earlier zoom may have left, which would otherwise add to the narrowed
    // view.
    if (transform != nullptr) transform->SetLocalPosition(Vector3::zero());
    engine::Camera* camera = engine::Camera::main();
    // Each object is counted once, however often it gets a new target.
    if (camera == nullptr || counted_) return;
    counted_ = true;
    // Only the first live zoom records the view. One that takes over midway would store an already
    // narrowed size as the normal one.
    if (live_++ > 0) return;
    distance_ = std::fabs(camera->transform()->position().z);
    baseSize_ = camera->orthographicSize();
}

void CameraLensZoom::Place() {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr || baseSize_ <= 0 || distance_ <= 0) return;
    // Never closer than a tenth of the distance: the view stays a view.
    const float left = std::max(distance_ - direction.z * currentZoom_, distance_ * 0.1f);
    // The size shrinks with the distance left: base 5, distance 10 and a push of 4 give 5 × 6 / 10
    // = 3. A push of 20 stops at a distance of 1, so 0.5.
    camera->SetOrthographicSize(baseSize_ * left / distance_);
}

CameraLensZoom::~CameraLensZoom() {
    // Only the last live zoom restores the size. A successor must get its target before this one
    // is destroyed, or the view snaps back between them.
    if (!counted_ || --live_ > 0) return;
    engine::Camera* camera = engine::Camera::main();
    if (camera != nullptr && baseSize_ > 0) camera->SetOrthographicSize(baseSize_);
    baseSize_ = 0;
}

void CameraSmoothDampZoom::UpdateCameraPosition() {
    // The inherited SetTargetZoom leaves zoomVelocity alone, which is how the speed survives a new
    // target.
    currentZoom_ = engine::SmoothDamp(currentZoom_, targetZoom, zoomVelocity, smoothTime,
                                      engine::Time::deltaTime());
    Place();
}

void CameraSpringFollowing::UpdateCameraPosition() {
    if (transform == nullptr || targetTransform == nullptr) return;
    const Vector3 delta = targetTransform->position() - transform->position();
    const float dist = delta.magnitude();
    Vector3 force = delta * springStiffness;
    // Free beyond the spring's length, so a far target is caught up with quickly.
    if (dist < springLength) force -= velocity * springDamping;
    const float dt = engine::Time::deltaTime();
    // Velocity first, then the position from the new velocity: this order keeps a spring steadier
    // than the reverse.
    velocity += force * dt;
    transform->SetLocalPosition(transform->localPosition() + velocity * dt);
}

bool CameraSpringFollowing::IsDone() {
    if (transform == nullptr || targetTransform == nullptr) return true;
    // Looks at distance alone, so a spring that is still swinging counts as done in a frame that
    // finds it this close.
    return Vector3::Distance(transform->localPosition(), targetTransform->position()) <= minDelta;
}

void CameraSmoothFollowing::UpdateCameraPosition() {
    if (transform == nullptr || targetTransform == nullptr) return;
    const Vector3 delta = targetTransform->position() - transform->position();
    const float dist = delta.magnitude();
    const float dt = engine::Time::deltaTime();
    Vector3 step;
    if (dist <= targetMaxDist) {
        // The speed limit grows with the gap: ratio 2 at distance 3 allows 6. Below it the speed
        // builds up; at or above it the speed is reset to point straight at the target and falls
        // as the gap closes.
        if (currentSpeed.magnitude() < dist * posToSpeedRatio) {
            currentSpeed += Normalized(delta) * (acceleration * dist * dt);
        } else {
            currentSpeed = delta * posToSpeedRatio;
        }
        step = currentSpeed * dt;
        // A long frame could step past the target, so the step ends on it at most.
        if (step.magnitude() > dist) step = delta;
    } else {
        // Closes just the excess: at distance 12 with a limit of 10 it moves 2 at once.
        step = Normalized(delta) * (dist - targetMaxDist);
    }
    transform->SetLocalPosition(transform->localPosition() + step);
}

CameraShake::CameraShake(Vector3 amp, Vector3 freq, Vector3 decay)
    : amp(amp), freq(freq), decay(decay) {
    period = {1 / freq.x, 1 / freq.y, 1 / freq.z};
    // Frequency 10 and decay 0.5 give 5 / 5 = 1 second. A zero in either gives infinity, which
    // IsValid detects.
    duration = {5 / (freq.x * decay.x), 5 / (freq.y * decay.y), 5 / (freq.z * decay.z)};
    time = std::max({duration.x, duration.y, duration.z});
}

bool CameraShake::IsValid() const {
    return std::isfinite(duration.x) && std::isfinite(duration.y) && std::isfinite(duration.z);
}

void CameraShake::SetTransform(engine::Transform* modifiedTransform) {
    transform = modifiedTransform;
}

void CameraShake::UpdateCameraPosition() {
    if (t > time) return;
    // The clock runs even without a transform, so the shake still comes to an end.
    t += engine::Time::deltaTime();
    if (transform == nullptr) return;
    auto axis = [this](float a, float f, float d) {
        // Starts at 0. With amplitude 1, frequency 2 and decay 1, t = 0.125 is a quarter turn: the
        // sine is 1 and the result about 0.88.
        return a * std::exp(-t * d) * std::sin(kTwoPi * f * t);
    };
    const Vector3 offset{axis(amp.x, freq.x, decay.x), axis(amp.y, freq.y, decay.y),
                         axis(amp.z, freq.z, decay.z)};
    // Added to the position found here, not to a stored rest position, so offsets accumulate
    // unless the transform is reset between frames.
    transform->SetLocalPosition(transform->localPosition() + offset);
}

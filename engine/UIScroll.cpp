/*
 * Moves a content rectangle inside a viewport, by dragging and by its own speed. The drag handlers
 * place the content straight from the pointer, while LateUpdate, when no drag runs, coasts or
 * springs it and afterwards measures speed and reports the new scroll position. Both rest on
 * Boxes, which puts viewport and content in one space, and OffsetToFit, which tells how far the
 * content is from covering the viewport. The speed gathered during a drag stays in velocity_ and
 * is what carries the content on after release.
 */
#include "engine/UIScroll.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/UICanvas.h"

namespace engine {

namespace {

// Below this the content counts as settled: speeds in canvas units per second, offsets in units.
constexpr float kStopSpeed = 1.0f;
constexpr float kStopOffset = 0.01f;
// How quickly the velocity measured during a drag follows the finger.
constexpr float kVelocityFollow = 10.0f;

// Returns a reference, so the loops over axis 0 (x) and 1 (y) can write either component with one
// body.
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// Critically damped spring from `current` to `target`, reaching it in about `smoothTime`.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // A smooth time of 0 would divide by zero in the next step.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for x of 0 and above, so a long frame cannot
    // make the spring blow up. From 0 to 10 at rest, with smoothTime 0.1 and dt 0.02, x is 0.4,
    // decay about 0.67 and the result about 0.62.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    if ((target - current > 0.0f) == (result > target)) { // no overshoot
        result = target;
        speed = 0;
    }
    return result;
}

// How far an elastic content shows when pulled `over` units past its end: less and less as it
// is pulled further, never more than the viewport.
float RubberBand(float over, float viewSize) {
    // Guards the division below. With a viewport of 100, a pull of 100 shows as about 35.5; the
    // sign of the pull is kept.
    if (viewSize <= 0) return 0;
    return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::Sign(over);
}

} // namespace

RectTransform* ScrollRect::ViewRect() const {
    return viewport_ != nullptr ? viewport_.get() : RectTransform::Require(gameObject());
}

bool ScrollRect::Boxes(Box& view, Box& content) {
    RectTransform* c = content_.get();
    if (c == nullptr) return false;
    RectTransform* v = ViewRect();
    const Rect vr = v->rect();
    view = {{vr.xMin(), vr.yMin()}, {vr.xMax(), vr.yMax()}};

    // The corners go through world space because content and viewport may differ in scale or
    // rotation; the box is the upright one around all four.
    std::array<Vector3, 4> corners;
    c->GetWorldCorners(corners);
    Vector2 lo = v->transform()->InverseTransformPoint(corners[0]).xy(), hi = lo;
    for (const Vector3& w : corners) {
        Vector2 p = v->transform()->InverseTransformPoint(w).xy();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    content = {lo, hi};
    // A short content stands at its pivot's side of the viewport instead of rattling around.
    const Vector2 pivot = c->pivot();
    // The missing length is shared out by the pivot: a view of 100 and a content of 40 leave 60,
    // and a pivot of 1 puts it all below the minimum. Afterwards the content box is at least as
    // long as the view, which OffsetToFit relies on.
    for (int axis = 0; axis < 2; ++axis) {
        float excess = Get(view.size(), axis) - Get(content.size(), axis);
        if (excess <= 0) continue;
        At(content.min, axis) -= excess * Get(pivot, axis);
        At(content.max, axis) += excess * (1 - Get(pivot, axis));
    }
    return true;
}

Vector2 ScrollRect::OffsetToFit(const Box& view, const Box& content, Vector2 delta) const {
    Vector2 offset;
    if (movementType_ == MovementType::Unrestricted) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!AxisOn(axis)) continue;
        float lo = Get(content.min, axis) + Get(delta, axis);
        float hi = Get(content.max, axis) + Get(delta, axis);
        // A gap at the lower end is closed first. With a view of 0..100 and a content of 0..300
        // moved by 20, the minimum lands at 20 and the offset is -20.
        if (lo > Get(view.min, axis))
            At(offset, axis) = Get(view.min, axis) - lo;
        else if (hi < Get(view.max, axis))
            At(offset, axis) = Get(view.max, axis) - hi;
    }
    return offset;
}

Vector2 ScrollRect::normalizedPosition() {
    Box view, content;
    Vector2 out;
    if (!Boxes(view, content)) return out;
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = Get(content.size(), axis) - Get(view.size(), axis);
        float past = Get(view.min, axis) - Get(content.min, axis);
        // A view of 0..100 over a content of -50..250 hides 200 with 50 past the lower end, giving
        // 0.25. An overshoot gives values outside 0..1; with nothing hidden the answer is 0 or 1,
        // which avoids dividing by zero.
        At(out, axis) = hidden > 0 ? past / hidden : (past > 0 ? 1.0f : 0.0f);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    SetNormalizedAxis(0, position.x);
    SetNormalizedAxis(1, position.y);
}

void ScrollRect::SetNormalizedAxis(int axis, float value) {
    Box view, content;
    if (!Boxes(view, content)) return;
    float hidden = Get(content.size(), axis) - Get(view.size(), axis);
    if (hidden <= 0) return;
    // Inverse of normalizedPosition: the content's minimum must lie `value * hidden` before the
    // view's. Only the difference from its present minimum is added, so anchors and pivot need no
    // separate handling.
    float wantedMin = Get(view.min, axis) - value * hidden;
    Vector2 anchored = content_->anchoredPosition();
    At(anchored, axis) += wantedMin - Get(content.min, axis);
    content_->SetAnchoredPosition(anchored);
}

// Yields the pointer in the viewport's local space, the one Boxes uses, so that drag distances and
// fit offsets can be added together.
bool ScrollRect::PointerInView(const PointerEventData& data, Vector2& local) const {
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(
        ViewRect(), data.position, Canvas::EventCameraFor(this), local);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!isActiveAndEnabled() || content_ == nullptr) return;
    if (!PointerInView(data, pointerStart_)) return;
    contentStart_ = content_->anchoredPosition();
    // Taking hold of a coasting content stops it. The drag flag is set last, so when the pointer
    // could not be converted OnDrag ignores the whole gesture.
    velocity_ = Vector2::zero();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!dragging_ || content_ == nullptr) return;
    Vector2 local;
    if (!PointerInView(data, local)) return;
    const Vector2 current = content_->anchoredPosition();
    // Measured from the start of the drag rather than from the last step, so the rubber band's
    // shortening does not build up from one event to the next.
    Vector2 position = contentStart_ + (local - pointerStart_);
    for (int axis = 0; axis < 2; ++axis)
        if (!AxisOn(axis)) At(position, axis) = Get(current, axis);

    Box view, content;
    if (Boxes(view, content)) {
        // The boxes describe the content where it is now, so the planned move goes in as the
        // delta. Adding the offset puts the content exactly at its end; elastic movement then lets
        // a shortened part of the pull show again.
        Vector2 offset = OffsetToFit(view, content, position - current);
        position += offset;
        if (movementType_ == MovementType::Elastic) {
            for (int axis = 0; axis < 2; ++axis)
                if (Get(offset, axis) != 0)
                    At(position, axis) -= RubberBand(Get(offset, axis), Get(view.size(), axis));
        }
    }
    if (!(position == current)) content_->SetAnchoredPosition(position);
}

// velocity_ is left alone here, so LateUpdate can go on with the flick.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2::zero();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (c == nullptr) return;
    const float dt = Time::unscaledDeltaTime();
    Box view, content;
    if (!Boxes(view, content)) return;

    Vector2 position = c->anchoredPosition();
    const Vector2 offset = OffsetToFit(view, content, Vector2::zero());
    // Skipped while a drag owns the position, and when the content is both at rest and in bounds.
    if (!dragging_ && dt > 0 && (!(offset == Vector2::zero()) || !(velocity_ == Vector2::zero()))) {
        for (int axis = 0; axis < 2; ++axis) {
            float& speed = At(velocity_, axis);
            if (!AxisOn(axis)) {
                speed = 0;
                continue;
            }
            const float over = Get(offset, axis);
            if (movementType_ == MovementType::Elastic && over != 0) {
                float& p = At(position, axis);
                // The spring starts with the flick's remaining speed, so coasting past an end
                // turns into the pull back without a jump.
                p = SmoothDamp(p, p + over, speed, elasticity_, dt);
                if (std::fabs(speed) < kStopSpeed && std::fabs(over) < kStopOffset) {
                    p = Get(c->anchoredPosition(), axis) + over; // land on the end exactly
                    speed = 0;
                }
            } else if (inertia_) {
                // Raising the rate to dt makes the slowdown independent of the frame rate: at
                // 0.135, a speed of 100 is about 36.7 after half a second, in however many steps.
                speed *= std::pow(decelerationRate_, dt);
                if (std::fabs(speed) < kStopSpeed) speed = 0;
                At(position, axis) += speed * dt;
            } else {
                speed = 0;
            }
        }
        if (movementType_ == MovementType::Clamped) {
            // Stops dead at an end.
            Vector2 fit = OffsetToFit(view, content, position - c->anchoredPosition());
            position += fit;
            for (int axis = 0; axis < 2; ++axis)
                if (Get(fit, axis) != 0) At(velocity_, axis) = 0;
        }
        if (!(position == c->anchoredPosition())) c->SetAnchoredPosition(position);
    }

    // Blends towards the speed since the last LateUpdate: a frame of 0.02 s takes over a fifth of
    // the difference, which evens out jerky pointer input. The first frame has no earlier position
    // to compare with.
    if (dragging_ && inertia_ && dt > 0 && hasPrevious_) {
        Vector2 measured = (c->anchoredPosition() - previousPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, measured, dt * kVelocityFollow);
    }
    // Stored outside drags as well, so the first frame of a drag measures from a recent position.
    previousPosition_ = c->anchoredPosition();
    hasPrevious_ = true;

    Vector2 now = normalizedPosition();
    // The first position found is only remembered, so listeners hear of changes and not of the
    // starting state.
    if (!hasReported_ || !(now == reported_)) {
        if (hasReported_) onValueChanged.Invoke(now);
        reported_ = now;
        hasReported_ = true;
    }
}

} // namespace engine

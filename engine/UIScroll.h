#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"
#include "engine/UIControls.h"
#include "engine/UIRectTransform.h"

namespace engine {

// Cuts what its children draw to its own rectangle (as an upright box on screen) and keeps taps
// outside it from reaching them.
class Mask : public Component {
public:
    // Off: the graphic on the mask's object shapes the mask but is not drawn.
    bool showMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool value) { showMaskGraphic_ = value; }
    RectTransform* rectTransform() const { return RectTransform::Require(gameObject()); }

private:
    bool showMaskGraphic_ = true;
};

// Lets the player drag a content rectangle around inside a viewport: it keeps moving after a
// flick and slows down, and at the ends it either stops dead (clamped) or gives and springs back
// (elastic). Positions are the content's anchored position; motion runs on unscaled time.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* content) { content_ = content; }
    // The visible window; its own rectangle when none is set.
    RectTransform* viewport() const { return viewport_.get(); }
    void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool value) { horizontal_ = value; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool value) { vertical_ = value; }
    MovementType movementType() const { return movementType_; }
    void SetMovementType(MovementType type) { movementType_ = type; }
    // Roughly the seconds an elastic overshoot takes to spring back.
    float elasticity() const { return elasticity_; }
    void SetElasticity(float value) { elasticity_ = value; }
    bool inertia() const { return inertia_; }
    void SetInertia(bool value) { inertia_ = value; }
    // The share of its speed a flick keeps after one second.
    float decelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float rate) { decelerationRate_ = rate; }

    // Canvas units per second.
    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 velocity) { velocity_ = velocity; }
    void StopMovement() { velocity_ = Vector2::zero(); }

    // 0..1 along the hidden part of the content: (0, 0) shows its lower left, (0, 1) its top.
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedAxis(0, value); }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedAxis(1, value); }

    // The normalised position, once a frame when it changed.
    UIEvent<Vector2> onValueChanged;

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Box {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    RectTransform* ViewRect() const;
    // Viewport and content boxes in the viewport's space; a content smaller than the viewport
    // counts as viewport-sized around its pivot.
    bool Boxes(Box& view, Box& content);
    // How far the content must move, after moving by `delta`, to cover the viewport.
    Vector2 OffsetToFit(const Box& view, const Box& content, Vector2 delta) const;
    bool AxisOn(int axis) const { return axis == 0 ? horizontal_ : vertical_; }
    bool PointerInView(const PointerEventData& data, Vector2& local) const;
    void SetNormalizedAxis(int axis, float value);

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;

    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 previousPosition_;
    bool hasPrevious_ = false;
    Vector2 reported_;
    bool hasReported_ = false;
};

} // namespace engine

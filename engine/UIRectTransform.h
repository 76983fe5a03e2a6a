#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera;
class GameObject;

// The layout rectangle of a UI element, a component beside its Transform. The element sits at
// `anchoredPosition` from its anchor point in the parent's rectangle, and its size is the
// parent's size between the anchors plus `sizeDelta`. The Transform's local position is derived
// from these and written at once by every setter; a change of this rectangle re-lays the
// children. Moves made on the Transform itself (tweens, world placement) are taken over as the
// new anchored position at the next layout, while a re-parent that keeps the local position
// keeps the anchored position instead (both before one layout count as a move). Canvases bring
// their tree up to date every frame, visiting only the branches where something changed.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    // The RectTransform of `go`, added when it has none.
    static RectTransform* Require(GameObject* go);

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 value);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 value);
    // Point of the rectangle, 0..1 across it, that the anchored position places and that
    // rotation and scale turn around.
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 value);

    Vector2 anchoredPosition() const { return anchoredPosition3D().xy(); }
    void SetAnchoredPosition(Vector2 value);
    // Its z is the Transform's local z.
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 value);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 value);
    // Lower left and upper right corners relative to their anchors; setting one keeps the other.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 value);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 value);
    // Sets the width or height while keeping the anchors and the pivot's place.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in local space: its origin is the pivot. Kept from the last look-up while no
    // rectangle anywhere changed shape and the hierarchy stayed the same, so a look-up does not
    // walk up the parents each time.
    Rect rect() const;
    // Corners in order bottom left, top left, top right, bottom right.
    void GetLocalCorners(std::array<Vector3, 4>& corners) const;
    void GetWorldCorners(std::array<Vector3, 4>& corners);

    // Brings this element and everything under it up to date with the layout.
    void ForceUpdateRectTransforms();

    // The rectangle of `t`'s parent element (empty when the parent has no RectTransform).
    static Rect ParentRectOf(const Transform* t);
    // Rises with every change of any rectangle's anchors, pivot or size.
    static uint64_t shapeGeneration() { return shapeGeneration_; }

private:
    friend class Canvas;

    // The rectangle this element has inside a parent rectangle.
    Rect RectIn(const Rect& parentRect) const;
    // Where the anchored position is measured from, in the parent's space.
    Vector2 AnchorPoint(const Rect& parentRect) const;
    // Takes over an outside move of the Transform, then writes the local position.
    void Sync(const Rect& parentRect);
    void SyncTree(const Rect& parentRect);
    // SyncTree for the elements that moved, changed parent or components, or whose parent's
    // rectangle is not the one they were laid out in.
    void SyncChanged(const Rect& parentRect);
    // Applies a change of this rectangle and re-lays the children around it.
    template <class F>
    void Relayout(F&& change);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector3 anchored_;
    // The local position last written; anything else in the Transform was moved from outside.
    // Not a number until the first layout, so the first one adopts the Transform's position.
    static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
    Vector3 written_{kUnset, kUnset, kUnset};
    // The parent rectangle of the last layout.
    Rect laidOutIn_{kUnset, kUnset, kUnset, kUnset};
    // The rectangle the last layout walk gave the children.
    Rect childrenLaidOutIn_{kUnset, kUnset, kUnset, kUnset};
    // rect() as last found, and the shape generation and hierarchy version it was found at.
    mutable Rect keptRect_;
    mutable uint64_t keptShape_ = 0;
    mutable uint64_t keptHierarchy_ = 0;
    // Raised by every change of any rectangle's anchors, pivot or size: a rectangle depends on
    // all of its parents' shapes.
    static inline uint64_t shapeGeneration_ = 1;
};

// Conversions between screen points and UI rectangles. `camera` is the canvas's event camera:
// null for screen-space overlay canvases, whose world units are screen pixels.
class RectTransformUtility {
public:
    // Where the ray through `screenPoint` meets the rectangle's plane.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
};

} // namespace engine

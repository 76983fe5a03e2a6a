#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Rigidbody;
class Transform;

namespace detail {

// Every collider shape in the play plane is a convex polygon of up to 8 corners (1 corner: a
// point, 2: a segment) grown by a radius: a circle is a point grown, a capsule a segment grown, a
// box a polygon of 4. A shape swept along a straight move is the hull of its start and end, which
// is again one of these, so one overlap test serves still and moving shapes alike.
struct PlaneShape {
    static constexpr int kMaxPoints = 8;
    // The corners come last, and nothing reads those past the count: a circle or a capsule is
    // all in its first 40 bytes.
    int count = 0;
    float radius = 0;
    Vector2 lo, hi; // bounding box, radius included
    Vector2 points[kMaxPoints];

    void UpdateBounds();
};

// What the physics step reads of a collider: its id, whether it is a trigger, and what its shape
// is made of in its object's space. With the transform that gives the shape in the world, so the
// step keeps one beside each collider and reads no collider.
struct ColliderForm {
    enum class Kind : uint8_t { Circle, Box, Capsule };
    Kind kind = Kind::Circle;
    bool alongY = true; // a capsule's axis
    bool trigger = false;
    int32_t id = 0;
    Vector3 center;
    float radius = 0; // of a circle or a capsule
    float height = 0; // of a capsule
    Vector2 size;     // of a box
};
// The shape a collider of that form has, placed by `t` as it is now.
PlaneShape WorldShapeOf(const ColliderForm& form, const Transform& t);

// The shape covering every place `shape` took while moving by `move` to where it is now.
PlaneShape Swept(const PlaneShape& shape, Vector2 move);
bool Overlaps(const PlaneShape& a, const PlaneShape& b);
bool Contains(const PlaneShape& shape, Vector2 point);
// A point where two overlapping shapes touch.
Vector2 ContactPoint(const PlaneShape& a, const PlaneShape& b);
// The first point along a ray (unit direction) within maxDistance; a ray starting inside hits
// at distance 0 with the normal facing back along the ray.
bool Raycast(const PlaneShape& shape, Vector2 origin, Vector2 direction, float maxDistance,
             float& distance, Vector2& normal);

} // namespace detail

// A shape in the play plane (x, y) that touches other colliders and answers queries. The z of
// its transform is kept for depth (pointer raycasts) but plays no part in overlaps. The world
// scale applies; the object's layer selects what it may touch (Physics::IgnoreLayerCollision).
// An enabled collider on an active object is in the world; switching it off, deactivating or
// destroying its object ends its contacts at once, with exits delivered on the spot.
class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports OnTrigger* contacts to both sides instead of OnCollision*.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    // Offset of the shape from the object's origin, in its local space.
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center);

    // World-space box around the shape; its z is the shape centre's depth, with no thickness.
    Bounds bounds() const;
    // The Rigidbody on this object or the nearest parent, or null.
    Rigidbody* attachedRigidbody() const;
    // Whether a world point in the plane lies inside the shape (z ignored).
    bool OverlapPoint(Vector2 point) const;

    // The shape in world units, as the transform places it now.
    detail::PlaneShape WorldShape() const;

protected:
    Collider() = default;
    void OnEnable() override;
    void OnDisable() override;

    // Its form, from the fields of its class; every setter of those tells Reformed.
    virtual detail::ColliderForm Form() const = 0;
    detail::ColliderForm BaseForm(detail::ColliderForm::Kind kind) const;
    // The world's copy of the form follows the collider's while it is in the world.
    void Reformed();

private:
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    Vector3 center_;
    int32_t worldIndex_ = -1; // slot in the world's collider list, -1 when not in the world
    int32_t contactCount_ = 0;
    // Keys of its contacts, so leaving the world needn't search them all; keys of contacts that
    // ended stay until the list is tidied.
    std::vector<uint64_t> contactKeys_;
    // The hierarchy version at which its object was last found with nothing to tell of a
    // collision stay [0] or a trigger stay [1]; 0 for not known.
    uint64_t quietStays_[2] = {0, 0};
};

// A circle of `radius` around the centre; the larger of the x and y world scales applies.
class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

private:
    detail::ColliderForm Form() const override;

    float radius_ = 0.5f;
};

// A rectangle of `size` (z unused) around the centre, turned and scaled with the transform.
class BoxCollider final : public Collider {
public:
    Vector3 size() const { return size_; }
    void SetSize(Vector3 size);

private:
    detail::ColliderForm Form() const override;

    Vector3 size_ = Vector3::one();
};

enum class CapsuleDirection { X, Y };

// A rounded bar along the local X or Y axis: `height` from end to end, caps included (a height
// below twice the radius makes a circle). The scale along the axis stretches the height, the
// scale across it the radius.
class CapsuleCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    CapsuleDirection direction() const { return direction_; }
    void SetDirection(CapsuleDirection direction);

private:
    detail::ColliderForm Form() const override;

    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleDirection direction_ = CapsuleDirection::Y;
};

} // namespace engine

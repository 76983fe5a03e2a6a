/*
 * Turns circle, box and capsule colliders into convex polygons grown by a radius, and answers
 * overlap, contact, sweep and ray questions on those shapes. Setters store their field and call
 * Reformed, which writes a fresh Form() into the physics world's list while the collider has a
 * slot there. WorldShapeOf joins a form with a transform to give the PlaneShape. Overlaps rejects
 * on bounding boxes before it measures the distance between cores, and Contains and Raycast build
 * on it, so corners, count and radius must be set before UpdateBounds and the box must be current
 * before any query.
 */
#include "engine/Collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"

namespace engine {

namespace detail {

namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// The corner after i, going round; cheaper than a modulo in the hot loops.
int Next(int i, int count) { return i + 1 == count ? 0 : i + 1; }

// Projects p onto the line through a and b and clamps to the segment. For p (3, 4) and a segment
// from (0, 0) to (2, 0), t is 6 / 4, clamped to 1, so closest is (2, 0) and the result 17. A
// segment of no length takes t = 0, which avoids dividing by zero.
float SqDistanceToSegment(Vector2 p, Vector2 a, Vector2 b, Vector2& closest) {
    Vector2 ab = b - a;
    float len2 = ab.sqrMagnitude();
    float t = len2 > 0 ? Mathf::Clamp01(Vector2::Dot(p - a, ab) / len2) : 0.0f;
    closest = a + ab * t;
    return (p - closest).sqrMagnitude();
}

// Inside or on the edge of a polygon of 3 or more corners, whichever way round it goes. A polygon
// squashed to a point has nothing inside (its edge distances decide).
bool InsidePolygon(const PlaneShape& s, Vector2 p) {
    // A point is inside when it lies on the same side of every edge, so seeing both signs settles
    // it as outside. A cross product of 0, on an edge's line, sets neither flag and so doesn't
    // rule the point out.
    bool positive = false, negative = false;
    for (int i = 0; i < s.count; ++i) {
        Vector2 a = s.points[i];
        Vector2 b = s.points[Next(i, s.count)];
        float c = Cross(b - a, p - a);
        positive |= c > 0;
        negative |= c < 0;
        if (positive && negative) return false;
    }
    return positive || negative;
}

// Two corners share one edge, since going back from 1 to 0 would repeat it. A single corner has
// one edge of no length, which lets the distance loops treat points and segments alike.
int EdgeCount(const PlaneShape& s) { return s.count <= 2 ? 1 : s.count; }
Vector2 EdgeStart(const PlaneShape& s, int i) { return s.points[i]; }
Vector2 EdgeEnd(const PlaneShape& s, int i) { return s.points[Next(i, s.count)]; }

struct Nearest {
    float sqDistance = Mathf::Infinity;
    Vector2 onA, onB;
};

// Distance between the cores (the polygons without their radius), with the nearest points; 0 and
// a shared point when they meet. Stops at the first pair found within `enough` (squared) when
// only "near enough" matters.
Nearest CoreDistance(const PlaneShape& a, const PlaneShape& b, float enough = -1) {
    // A shape wholly inside the other crosses none of its edges, so without these two corner tests
    // it would come out as apart by its distance to the nearest edge.
    if (b.count >= 3) {
        for (int i = 0; i < a.count; ++i)
            if (InsidePolygon(b, a.points[i])) return {0, a.points[i], a.points[i]};
    }
    if (a.count >= 3) {
        for (int i = 0; i < b.count; ++i)
            if (InsidePolygon(a, b.points[i])) return {0, b.points[i], b.points[i]};
    }
    if (a.count >= 2 && b.count >= 2) {
        for (int i = 0; i < EdgeCount(a); ++i) {
            Vector2 a0 = EdgeStart(a, i), a1 = EdgeEnd(a, i);
            for (int j = 0; j < EdgeCount(b); ++j) {
                Vector2 b0 = EdgeStart(b, j), b1 = EdgeEnd(b, j);
                float d1 = Cross(a1 - a0, b0 - a0), d2 = Cross(a1 - a0, b1 - a0);
                float d3 = Cross(b1 - b0, a0 - b0), d4 = Cross(b1 - b0, a1 - b0);
                if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) &&
                    ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
                    // d3 and d4 are the signed offsets of a0 and a1 from b's line; their signs
                    // differ here, so the divisor can't be 0. For a from (0, 0) to (4, 0) and b
                    // from (1, -1) to (1, 1) they are 2 and -6, giving 2 / 8 of the way: (1, 0).
                    Vector2 x = a0 + (a1 - a0) * (d3 / (d3 - d4));
                    return {0, x, x};
                }
            }
        }
    }
    // Apart: the nearest points pair a corner of one with an edge of the other (touching and
    // collinear edges come out at distance 0). A point's single edge adds nothing.
    Nearest best;
    for (int i = 0; i < a.count; ++i) {
        for (int j = 0; j < EdgeCount(b); ++j) {
            Vector2 c;
            float sq = SqDistanceToSegment(a.points[i], EdgeStart(b, j), EdgeEnd(b, j), c);
            if (sq < best.sqDistance) best = {sq, a.points[i], c};
            if (best.sqDistance <= enough) return best;
        }
    }
    for (int i = 0; a.count >= 2 && i < b.count; ++i) {
        for (int j = 0; j < EdgeCount(a); ++j) {
            Vector2 c;
            float sq = SqDistanceToSegment(b.points[i], EdgeStart(a, j), EdgeEnd(a, j), c);
            // The roles are swapped in this loop: c lies on a and the corner belongs to b, so the
            // pair is stored in that order.
            if (sq < best.sqDistance) best = {sq, c, b.points[i]};
            if (best.sqDistance <= enough) return best;
        }
    }
    return best;
}

// Where a ray enters a convex polygon (radius not counted), by clipping it against every edge.
bool RayPolygon(const Vector2* pts, int count, Vector2 o, Vector2 d, float& t, Vector2& normal) {
    float area = 0;
    for (int i = 0; i < count; ++i) area += Cross(pts[i], pts[Next(i, count)]);
    if (area == 0) return false;
    // The sign of the area tells which way round the corners go, so n points outwards for either
    // winding. Its length is left as it is because it cancels in num / den.
    const float outward = area > 0 ? 1.0f : -1.0f;
    float enter = -Mathf::Infinity, leave = Mathf::Infinity;
    Vector2 enterNormal;
    for (int i = 0; i < count; ++i) {
        Vector2 e = pts[Next(i, count)] - pts[i];
        Vector2 n = Vector2{e.y, -e.x} * outward;
        float num = Vector2::Dot(n, pts[i] - o);
        float den = Vector2::Dot(n, d);
        // A ray parallel to an edge never crosses its line: it misses outright if it starts on the
        // outer side, and otherwise this edge sets no limit.
        if (den == 0) {
            if (num < 0) return false;
            continue;
        }
        float s = num / den;
        if (den < 0) {
            if (s > enter) {
                enter = s;
                enterNormal = n;
            }
        } else {
            leave = std::min(leave, s);
        }
        if (enter > leave) return false;
    }
    // A negative entry means the ray starts inside or the polygon lies behind it. Raycast deals
    // with a start inside before it comes here.
    if (enter < 0) return false;
    t = enter;
    normal = enterNormal.normalized();
    return true;
}

bool RayCircle(Vector2 c, float r, Vector2 o, Vector2 d, float& t, Vector2& normal) {
    // Solves t * t + 2 * b * t + k = 0, which holds only for a direction of unit length. With the
    // centre at (5, 0), radius 1 and a ray from the origin along +x, b is -5, k is 24 and disc is
    // 1, so t is 4.
    Vector2 m = o - c;
    float b = Vector2::Dot(m, d);
    float k = m.sqrMagnitude() - r * r;
    if (k > 0 && b > 0) return false;
    float disc = b * b - k;
    if (disc < 0) return false;
    t = std::max(0.0f, -b - std::sqrt(disc));
    normal = (o + d * t - c).normalized();
    return true;
}

} // namespace

void PlaneShape::UpdateBounds() {
    lo = hi = points[0];
    for (int i = 1; i < count; ++i) {
        lo = {std::min(lo.x, points[i].x), std::min(lo.y, points[i].y)};
        hi = {std::max(hi.x, points[i].x), std::max(hi.y, points[i].y)};
    }
    lo -= Vector2{radius, radius};
    hi += Vector2{radius, radius};
}

PlaneShape Swept(const PlaneShape& shape, Vector2 move) {
    // Sweeping doubles the corners, so 4 is the most that fit in kMaxPoints; a shape with more
    // comes back unswept.
    if (move == Vector2::zero() || shape.count > PlaneShape::kMaxPoints / 2) return shape;
    if (shape.count == 1) { // a circle sweeps a capsule
        PlaneShape out;
        out.points[0] = shape.points[0] - move;
        out.points[1] = shape.points[0];
        out.count = 2;
        out.radius = shape.radius;
        out.UpdateBounds();
        return out;
    }
    // Convex hull of the corners at both ends (monotone chain; collinear corners dropped).
    Vector2 pts[PlaneShape::kMaxPoints];
    int n = 0;
    for (int i = 0; i < shape.count; ++i) {
        pts[n++] = shape.points[i];
        pts[n++] = shape.points[i] - move;
    }
    std::sort(pts, pts + n,
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // The chain ends by repeating its first corner, so 8 corners can take 9 entries, more than
    // kMaxPoints.
    Vector2 hull[PlaneShape::kMaxPoints * 2];
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && Cross(hull[k - 1] - hull[k - 2], pts[i] - hull[k - 2]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // `lower` keeps the way back from popping corners of the finished lower chain, whose last
    // corner starts the upper one.
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Cross(hull[k - 1] - hull[k - 2], pts[i] - hull[k - 2]) <= 0) --k;
        hull[k++] = pts[i];
    }
    PlaneShape out;
    out.radius = shape.radius;
    out.count = std::max(1, k - 1); // the chain ends where it started
    for (int i = 0; i < out.count; ++i) out.points[i] = hull[i];
    out.UpdateBounds();
    return out;
}

bool Overlaps(const PlaneShape& a, const PlaneShape& b) {
    // The comparisons are strict, so boxes that just touch go on to the exact test, where touching
    // counts as overlapping.
    if (a.hi.x < b.lo.x || b.hi.x < a.lo.x || a.hi.y < b.lo.y || b.hi.y < a.lo.y) return false;
    float reach = a.radius + b.radius;
    if (a.count == 1 && b.count == 1) // circles, the common case
        return (a.points[0] - b.points[0]).sqrMagnitude() <= reach * reach;
    return CoreDistance(a, b, reach * reach).sqDistance <= reach * reach;
}

bool Contains(const PlaneShape& shape, Vector2 point) {
    PlaneShape p;
    p.points[0] = point;
    p.count = 1;
    p.lo = p.hi = point;
    return Overlaps(shape, p);
}

Vector2 ContactPoint(const PlaneShape& a, const PlaneShape& b) {
    Nearest n = CoreDistance(a, b);
    if (n.sqDistance <= 0) return n.onA;
    // Halfway through the overlap along the line between the nearest core points.
    float d = std::sqrt(n.sqDistance);
    // Along u from onA, a's surface is at a.radius and b's at d - b.radius. Circles of radius 1
    // and 2 with centres 2 apart have them at 1 and 0, so the contact is at 0.5.
    Vector2 u = (n.onB - n.onA) / d;
    return n.onA + u * ((a.radius + d - b.radius) * 0.5f);
}

bool Raycast(const PlaneShape& shape, Vector2 origin, Vector2 direction, float maxDistance,
             float& distance, Vector2& normal) {
    if (maxDistance < 0) return false;
    if (Contains(shape, origin)) {
        distance = 0;
        normal = -direction;
        return true;
    }
    float best = Mathf::Infinity;
    float t = 0;
    Vector2 n;
    // Reads t and n after the test that set them.
    auto keep = [&](bool hit) {
        if (hit && t < best) {
            best = t;
            normal = n;
        }
    };
    // The rounded outline is the union of the core, a circle at each corner and a band along each
    // edge. The ray starts outside all of them, so the nearest entry is the real surface.
    if (shape.count >= 3) keep(RayPolygon(shape.points, shape.count, origin, direction, t, n));
    if (shape.radius > 0) {
        for (int i = 0; i < shape.count; ++i)
            keep(RayCircle(shape.points[i], shape.radius, origin, direction, t, n));
        // The band along each edge, as wide as the radius on both sides.
        for (int i = 0; shape.count >= 2 && i < EdgeCount(shape); ++i) {
            Vector2 a = EdgeStart(shape, i), b = EdgeEnd(shape, i);
            Vector2 side = Vector2{-(b - a).y, (b - a).x}.normalized() * shape.radius;
            Vector2 band[4] = {a - side, b - side, b + side, a + side};
            keep(RayPolygon(band, 4, origin, direction, t, n));
        }
    }
    if (best > maxDistance) return false;
    distance = best;
    return true;
}

} // namespace detail

// --- Collider ---

Collider::~Collider() {
    // Normally out of the world since OnDisable; this covers a teardown that skipped it.
    if (worldIndex_ >= 0 && Engine::Exists()) {
        // The derived part is already destroyed here, so nothing called from this destructor may
        // rely on Form(), which is pure virtual in this class.
        if (auto* world = Engine::Get().FindModule<PhysicsWorld>()) world->ForgetCollider(this);
    }
}

Bounds Collider::bounds() const {
    detail::PlaneShape s = WorldShape();
    float z = transform()->TransformPoint(center_).z;
    return Bounds::FromMinMax({s.lo.x, s.lo.y, z}, {s.hi.x, s.hi.y, z});
}

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

bool Collider::OverlapPoint(Vector2 point) const { return detail::Contains(WorldShape(), point); }

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(this); }

void Collider::OnDisable() {
    if (worldIndex_ >= 0) PhysicsWorld::Get().RemoveCollider(this);
}

namespace {

bool CheckSize(const Collider& c, const char* what, float value) {
    // NaN fails the first comparison and infinity the second. Setters return on false, keeping the
    // old value and the world's form.
    if (value >= 0 && std::isfinite(value)) return true;
    Debug::LogError("Collider on \"" + c.name() + "\": " + what + " must be 0 or more, not " +
                    std::to_string(value));
    return false;
}

} // namespace

void Collider::SetIsTrigger(bool value) {
    isTrigger_ = value;
    Reformed();
}

void Collider::SetCenter(Vector3 center) {
    center_ = center;
    Reformed();
}

detail::PlaneShape Collider::WorldShape() const {
    return detail::WorldShapeOf(Form(), *transform());
}

detail::ColliderForm Collider::BaseForm(detail::ColliderForm::Kind kind) const {
    detail::ColliderForm form;
    form.kind = kind;
    form.trigger = isTrigger_;
    form.id = GetInstanceID();
    form.center = center_;
    return form;
}

// Rewrites the whole form, so a setter must store its field before calling this. A collider
// outside the world has no slot to write.
void Collider::Reformed() {
    if (worldIndex_ >= 0)
        PhysicsWorld::Get().colliderForms_[static_cast<size_t>(worldIndex_)] = Form();
}

void SphereCollider::SetRadius(float radius) {
    if (!CheckSize(*this, "radius", radius)) return;
    radius_ = radius;
    Reformed();
}

detail::ColliderForm SphereCollider::Form() const {
    detail::ColliderForm form = BaseForm(detail::ColliderForm::Kind::Circle);
    form.radius = radius_;
    return form;
}

void BoxCollider::SetSize(Vector3 size) {
    // Both sides are checked before anything is stored, so one bad side leaves the whole size
    // unchanged. z isn't checked because Form() drops it.
    if (!CheckSize(*this, "size x", size.x) || !CheckSize(*this, "size y", size.y)) return;
    size_ = size;
    Reformed();
}

detail::ColliderForm BoxCollider::Form() const {
    detail::ColliderForm form = BaseForm(detail::ColliderForm::Kind::Box);
    form.size = size_.xy();
    return form;
}

void CapsuleCollider::SetRadius(float radius) {
    if (!CheckSize(*this, "radius", radius)) return;
    radius_ = radius;
    Reformed();
}

void CapsuleCollider::SetHeight(float height) {
    if (!CheckSize(*this, "height", height)) return;
    height_ = height;
    Reformed();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
    direction_ = direction;
    Reformed();
}

detail::ColliderForm CapsuleCollider::Form() const {
    detail::ColliderForm form = BaseForm(detail::ColliderForm::Kind::Capsule);
    form.alongY = direction_ == CapsuleDirection::Y;
    form.radius = radius_;
    form.height = height_;
    return form;
}

namespace detail {

PlaneShape WorldShapeOf(const ColliderForm& form, const Transform& t) {
    PlaneShape s;
    switch (form.kind) {
    case ColliderForm::Kind::Circle: {
        // The larger of the x and y world scales applies.
        Vector3 scale = t.lossyScale();
        s.points[0] = t.TransformPoint(form.center).xy();
        s.count = 1;
        s.radius = form.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
        break;
    }
    case ColliderForm::Kind::Box: {
        const Matrix4x4& m = t.localToWorldMatrix();
        Vector3 c = form.center;
        float hx = form.size.x * 0.5f, hy = form.size.y * 0.5f;
        // Corners must go round in order, as the edges join neighbours. A mirroring scale reverses
        // the winding, which the polygon tests accept.
        s.points[0] = m.MultiplyPoint({c.x - hx, c.y - hy, c.z}).xy();
        s.points[1] = m.MultiplyPoint({c.x + hx, c.y - hy, c.z}).xy();
        s.points[2] = m.MultiplyPoint({c.x + hx, c.y + hy, c.z}).xy();
        s.points[3] = m.MultiplyPoint({c.x - hx, c.y + hy, c.z}).xy();
        s.count = 4;
        break;
    }
    case ColliderForm::Kind::Capsule: {
        Vector3 scale = t.lossyScale();
        const bool alongY = form.alongY;
        float along = std::fabs(alongY ? scale.y : scale.x);
        float across = std::fabs(alongY ? scale.x : scale.y);
        Vector2 axis =
            t.TransformVector(alongY ? Vector3::up() : Vector3::right()).xy().normalized();
        // An axis with no length in the plane would put both ends on the centre whatever the
        // height, so a plane axis stands in.
        if (axis == Vector2::zero()) axis = alongY ? Vector2::up() : Vector2::right();
        s.radius = form.radius * across;
        // The caps count towards the height: radius 0.5 and height 2 at scale 1 give half = 0.5.
        // With an x scale of 3 on a Y capsule the radius is 1.5, half is clamped to 0 and a circle
        // remains.
        float half = std::max(0.0f, form.height * along * 0.5f - s.radius);
        Vector2 c = t.TransformPoint(form.center).xy();
        s.points[0] = c - axis * half;
        s.points[1] = c + axis * half;
        s.count = half > 0 ? 2 : 1;
        break;
    }
    }
    s.UpdateBounds();
    return s;
}

} // namespace detail

} // namespace engine

/*
 * Works out each element's rectangle from its parent's rectangle, its anchors, pivot and size
 * delta, and writes the matching local position into its Transform. The Transform may also be
 * moved directly, so every sync first compares its position with the last one written and takes a
 * difference over as a new anchored position. Setters that change the shape sync the whole branch
 * before and after the change, while position setters sync just the element. SyncChanged is the
 * cheaper walk that skips clean branches. The utilities at the end turn screen points into points
 * on an element's plane.
 */
#include "engine/UIRectTransform.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

namespace {

Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// Accepts null because the parent of a root transform is looked up through it as well.
RectTransform* RectOf(const Transform* t) {
    return t != nullptr ? t->gameObject()->GetComponent<RectTransform>() : nullptr;
}

} // namespace

RectTransform* RectTransform::Require(GameObject* go) {
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

// --- Layout ---

Rect RectTransform::ParentRectOf(const Transform* t) {
    const RectTransform* parent = RectOf(t->parent());
    return parent != nullptr ? parent->rect() : Rect{};
}

// The parent's size times the anchor span, plus the size delta, placed so that the pivot is at (0,
// 0). In a 400 by 300 parent with anchors from (0, 0) to (1, 1) and a delta of (-20, -20), the
// size is 380 by 280, and a centred pivot puts the lower left corner at (-190, -140).
Rect RectTransform::RectIn(const Rect& parentRect) const {
    Vector2 size =
        Scale({parentRect.width, parentRect.height}, anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The point, in the parent's local space, that the anchored position is measured from: the pivot's
// fraction of the way between the anchors. Anchors 0 to 1 and pivot 0.5 in a parent spanning -200
// to 200 give 0.
Vector2 RectTransform::AnchorPoint(const Rect& parentRect) const {
    Vector2 anchor = anchorMin_ + Scale(anchorMax_ - anchorMin_, pivot_);
    return Vector2{parentRect.x, parentRect.y} +
           Scale({parentRect.width, parentRect.height}, anchor);
}

Rect RectTransform::rect() const {
    const uint64_t hierarchy = HierarchyVersion();
    // The kept rectangle holds while neither the shape generation nor the hierarchy version has
    // changed. Positions play no part, as the rectangle is relative to the pivot, so moving an
    // element need not discard it.
    if (keptShape_ == shapeGeneration_ && keptHierarchy_ == hierarchy) return keptRect_;
    keptRect_ = RectIn(ParentRectOf(transform()));
    keptShape_ = shapeGeneration_;
    keptHierarchy_ = hierarchy;
    return keptRect_;
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector3 local = transform()->localPosition();
    // If the Transform was moved from outside since the last write, the answer is derived from its
    // present position; storing it is left to Sync.
    if (local == written_) return anchored_;
    Vector2 anchor = AnchorPoint(ParentRectOf(transform()));
    return {local.x - anchor.x, local.y - anchor.y, local.z};
}

void RectTransform::Sync(const Rect& parentRect) {
    Transform* t = transform();
    Vector3 local = t->localPosition();
    Vector2 anchor = AnchorPoint(parentRect);
    // Takes over an outside move before placing the element. With the anchor at x = 100 and the
    // Transform moved to 130, the anchored x becomes 30; if the anchor later shifts to 150, the
    // element goes to 180.
    if (!(local == written_)) anchored_ = {local.x - anchor.x, local.y - anchor.y, local.z};
    Vector3 wanted{anchor.x + anchored_.x, anchor.y + anchored_.y, anchored_.z};
    // Writing a position marks the layout dirty, so an unchanged one is not written.
    if (!(wanted == local)) t->SetLocalPosition(wanted);
    written_ = wanted;
    // Laid out in another rectangle than its parent's last layout gave it (a setter read the
    // parent's rectangle afresh): the next layout visits it again.
    if (!(parentRect == laidOutIn_) && !t->layoutDirty_) t->MarkLayoutDirty();
    laidOutIn_ = parentRect;
}

// Visits the branch whatever its dirty flags say, parents first, since children are placed in the
// rectangle just computed. A child without a RectTransform ends the walk on its side.
void RectTransform::SyncTree(const Rect& parentRect) {
    Sync(parentRect);
    const Rect own = RectIn(parentRect);
    for (Transform* child : transform()->children())
        if (RectTransform* rt = RectOf(child)) rt->SyncTree(own);
}

void RectTransform::SyncChanged(const Rect& parentRect) {
    Transform* t = transform();
    // A clean element in an unchanged parent rectangle ends the walk here. This depends on a
    // change deeper down marking the parents too.
    if (!t->layoutDirty_ && parentRect == laidOutIn_) return;
    Sync(parentRect);
    const Rect own = RectIn(parentRect);
    // Children left clean since they were laid out in this very rectangle need no look: most
    // frames something moves in one branch only, and finding every sibling's rectangle costs.
    const bool sameRect = own == childrenLaidOutIn_;
    for (Transform* child : t->children()) {
        if (sameRect && !child->layoutDirty_) continue;
        if (RectTransform* rt = RectOf(child)) rt->SyncChanged(own);
    }
    childrenLaidOutIn_ = own;
    // Cleared last: writing this element's position above marks it (and its parents) again.
    t->layoutDirty_ = false;
}

// Runs a shape change between two syncs of the branch. The first also brings anchored_ up to date,
// which the offset setters read inside their change.
template <class F>
void RectTransform::Relayout(F&& change) {
    // Children take over outside moves against the old rectangle, then follow the new one.
    const Rect parentRect = ParentRectOf(transform());
    SyncTree(parentRect);
    change();
    // Raised after the change and before the second sync, so that rect() drops values computed
    // from the old shape.
    ++shapeGeneration_;
    SyncTree(parentRect);
}

void RectTransform::ForceUpdateRectTransforms() { SyncTree(ParentRectOf(transform())); }

// --- Setters ---

void RectTransform::SetAnchorMin(Vector2 value) {
    // Size delta and anchored position keep their values, so the element itself may resize: with a
    // delta of 100 in a 400 wide parent, anchors 0.5 to 0.5 give a width of 100, and moving the
    // maximum to 1 gives 300.
    Relayout([&] { anchorMin_ = value; });
}

void RectTransform::SetAnchorMax(Vector2 value) {
    Relayout([&] { anchorMax_ = value; });
}

void RectTransform::SetPivot(Vector2 value) {
    Relayout([&] { pivot_ = value; });
}

void RectTransform::SetSizeDelta(Vector2 value) {
    Relayout([&] { sizeDelta_ = value; });
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    const Rect parentRect = ParentRectOf(transform());
    // Needed before the assignment: with an outside move still pending, the second Sync would take
    // that position over and lose the new value. Children are left alone, as their local positions
    // depend on this element's rectangle and not on where it stands.
    Sync(parentRect);
    anchored_.x = value.x;
    anchored_.y = value.y;
    Sync(parentRect);
}

void RectTransform::SetAnchoredPosition3D(Vector3 value) {
    const Rect parentRect = ParentRectOf(transform());
    Sync(parentRect);
    anchored_ = value;
    Sync(parentRect);
}

// The lower left corner measured from the minimum anchor: an anchored x of 30, a size delta of 100
// and pivot 0.5 give -20, and offsetMax gives 80.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 value) {
    Relayout([&] {
        // Moves one corner and holds the other. From offsets -20 and 80, setting the minimum to 0
        // shifts by 20: the delta drops to 80, the anchored x rises by 10 to 40, and the maximum
        // is still 40 + 40 = 80.
        Vector2 shift = value - offsetMin();
        sizeDelta_ -= shift;
        anchored_ += Vector3(Scale(shift, Vector2::one() - pivot_));
    });
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Relayout([&] {
        // The mirror case: the size grows by the shift, and weighting the move by the pivot keeps
        // the minimum corner where it was.
        Vector2 shift = value - offsetMax();
        sizeDelta_ += shift;
        anchored_ += Vector3(Scale(shift, pivot_));
    });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Relayout([&] {
        // Solves the size formula for the delta: a width of 250 in a 400 wide parent with an
        // anchor span of 0.5 needs 250 - 200 = 50.
        Rect parent = ParentRectOf(transform());
        if (axis == Axis::Horizontal)
            sizeDelta_.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
        else
            sizeDelta_.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
    });
}

// --- Corners ---

void RectTransform::GetLocalCorners(std::array<Vector3, 4>& corners) const {
    Rect r = rect();
    // Clockwise from the bottom left: bottom left, top left, top right, bottom right.
    corners = {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0},
               Vector3{r.xMax(), r.yMax(), 0}, Vector3{r.xMax(), r.yMin(), 0}};
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) {
    // Brings this element's position up to date before its matrix is read, which is why the method
    // is not const; its parents are not synced here.
    Sync(ParentRectOf(transform()));
    GetLocalCorners(corners);
    const Matrix4x4& m = transform()->localToWorldMatrix();
    for (Vector3& c : corners) c = m.MultiplyPoint(c);
}

// --- RectTransformUtility ---

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                              Vector2 screenPoint,
                                                              const Camera* camera,
                                                              Vector3& worldPoint) {
    if (rect == nullptr) return false;
    // Overlay canvases have screen pixels as world units and look along +z.
    Vector3 origin{screenPoint.x, screenPoint.y, 0};
    Vector3 direction = Vector3::forward();
    if (camera != nullptr) {
        origin = camera->ScreenToWorldPoint(origin);
        // The ray follows the camera's forward direction for any screen point, so all rays of one
        // camera run parallel.
        direction = camera->transform()->forward();
    }
    const Transform* t = rect->transform();
    Vector3 normal = t->forward();
    float facing = Vector3::Dot(direction, normal);
    if (std::fabs(facing) < 1e-6f) return false; // seen edge on
    // Meets the plane through the element's position. The sign of the normal cancels out, and a
    // negative distance is accepted, so a plane behind the origin counts as hit too.
    float distance = Vector3::Dot(t->position() - origin, normal) / facing;
    worldPoint = origin + direction * distance;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              Vector2 screenPoint,
                                                              const Camera* camera,
                                                              Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    // Relative to the pivot, the same space rect() uses, so the two can be compared directly.
    localPoint = rect->transform()->InverseTransformPoint(world).xy();
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect,
                                                        Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    Rect r = rect->rect();
    // Edges count as inside, so a full-screen panel also takes a tap on its last pixel row.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
    // Without a camera the canvas is an overlay, whose world units already are screen pixels.
    if (camera == nullptr) return worldPoint.xy();
    return camera->WorldToScreenPoint(worldPoint).xy();
}

} // namespace engine

#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

namespace detail {
// Takes the one entry `item` out of a sibling list, keeping the order. It looks from the back, as
// what came last usually goes first: a pooled clone leaves the roots right after it is made, so a
// crowd of them costs no more than in proportion.
template <class T>
void EraseSibling(std::vector<T>& list, T item) {
    auto it = std::find(list.rbegin(), list.rend(), item);
    if (it != list.rend()) list.erase(std::next(it).base());
}
} // namespace detail

enum class Space { World, Self };

// Placement of a game object and its place in the hierarchy. Every game object has exactly one,
// as its first component. World values are derived from the parent chain and cached. Aligned
// to a cache line, so that a crowd's frame brings in the fewest lines of each one it reads.
class alignas(64) Transform final : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const {
        const Matrix4x4& m = localToWorldMatrix();
        return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    }
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    const Matrix4x4& localToWorldMatrix() const {
        if (worldDirty_) UpdateWorld();
        return world_;
    }
    // Taken anew, from one count shared by every transform, each time the world matrix is worked
    // out again (its own placement or an ancestor's changed, or it moved to another parent). A
    // reader that kept the stamp knows its world placement is as it was while the stamp is the
    // same, and a stamp kept from another transform never matches.
    uint64_t worldStamp() const {
        localToWorldMatrix();
        return worldStamp_;
    }
    // Asks memory for the lines that reading or moving the placement touches (the fields from the
    // world matrix to the subtree stamp), for walks over many transforms.
    void PrefetchPlacement() const {
        const char* first = reinterpret_cast<const char*>(&world_);
        const char* last = reinterpret_cast<const char*>(&subtreeStamp_ + 1) - 1;
        for (const char* p = first; p < last; p += 64) __builtin_prefetch(p);
        __builtin_prefetch(last);
    }
    // Rises with every change of the local placement or the parent of the transform or of
    // anything under it. A reader that kept it (with the transform's own world stamp, for what
    // lies above) knows that nothing below moved while it stays the same.
    uint64_t subtreeStamp() const;
    // Kept until the transform moves: children placed in world space ask for it often.
    const Matrix4x4& worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const {
        return Quaternion::Inverse(rotation()) * d;
    }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const {
        return worldToLocalMatrix().MultiplyVector(v);
    }

    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulers, Space relativeTo = Space::Self);

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Rises each time any transform takes another parent, so a reader that kept it knows that
    // no transform's chain of parents changed while it stays the same.
    static uint64_t parentings();
    Transform* root() const;
    // Re-parents; with worldPositionStays the world placement is kept, else the local one.
    // Parenting to itself or a descendant is refused and logged.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    // A child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    void DetachChildren();

private:
    friend class GameObject;
    friend class Engine;
    friend class RectTransform;

    void UpdateWorld() const;
    void MarkWorldDirty();
    // Marks what lies under it; a transform moved again before anything read its children's
    // placement stops at once.
    void MarkChildrenWorldDirty();
    // Its local position, parent or components changed: the UI layout must look at it, and so
    // at every transform above it.
    void MarkLayoutDirty();
    // Its placement or children changed: raises the subtree stamp here and above.
    void NoteSubtreeChange();

    // What every placement read or move touches comes first, side by side, so the crowds' walks
    // (the physics step, the movers) fetch two or three lines of a transform, not all of it: the
    // world matrix with its flags, then what the colliders' shapes read (scale, parent), then
    // what a move writes or works the matrix out from. The children and the inverse come after.
    mutable Matrix4x4 world_;
    mutable bool worldDirty_ = true;
    // Every child's world_ is stale (true with no children): set by the walk that marks them,
    // cleared when a child works its matrix out.
    mutable bool childrenStale_ = true;
    mutable bool inverseStale_ = true; // world_ changed since worldInverse_ was taken
    // It or something under it changed since the canvas above last laid it out.
    bool layoutDirty_ = true;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    mutable uint64_t worldStamp_ = 0;
    Vector3 localPosition_;
    Quaternion localRotation_;
    // world_ was last worked out as a root's, and the rotation and scale are as they were then:
    // all but its translation still holds. (In the padding before the stamp.)
    mutable bool rootTurnKept_ = false;
    // Never above its parent's, so the walk that raises it stops at the first that has it.
    uint64_t subtreeStamp_ = 0;
    std::vector<Transform*> children_;
    mutable Matrix4x4 worldInverse_;
};

} // namespace engine

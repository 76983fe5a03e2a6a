#include "engine/Transform.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UIControls.h"

namespace engine {

namespace {
// Shared by all transforms, so stamps of two transforms never match.
uint64_t lastWorldStamp = 0;
// What a change below a transform stamps it with. It rises only once a reader has taken it, so
// changes between two reads stop their walk up at the first transform stamped already.
uint64_t changeEpoch = 1;
uint64_t parentingCount = 0;
} // namespace

uint64_t Transform::parentings() { return parentingCount; }

void Transform::NoteSubtreeChange() {
    for (Transform* t = this; t != nullptr && t->subtreeStamp_ != changeEpoch; t = t->parent_)
        t->subtreeStamp_ = changeEpoch;
}

uint64_t Transform::subtreeStamp() const {
    // Whoever keeps this value must see any later change as new.
    if (subtreeStamp_ == changeEpoch) ++changeEpoch;
    return subtreeStamp_;
}

void Transform::MarkWorldDirty() {
    // A dirty transform's descendants are dirty too, so the walk stops at the first dirty one.
    if (worldDirty_) return;
    worldDirty_ = true;
    MarkChildrenWorldDirty();
}

void Transform::MarkChildrenWorldDirty() {
    // A crowd moves every frame and its child objects rarely ask where they are: reading every
    // child's flag again would cost a miss each.
    if (childrenStale_) return;
    for (Transform* c : children_) c->MarkWorldDirty();
    childrenStale_ = true;
}

void Transform::MarkLayoutDirty() {
    // A dirty transform's ancestors are dirty up to the canvas that lays them out.
    layoutDirty_ = true;
    for (Transform* t = parent_; t != nullptr && !t->layoutDirty_; t = t->parent_)
        t->layoutDirty_ = true;
}

void Transform::UpdateWorld() const {
    if (parent_ == nullptr && rootTurnKept_) {
        // A root that only moved: the translation is all of the matrix that changes, and it
        // takes the position's bits as they are.
        world_.at(0, 3) = localPosition_.x;
        world_.at(1, 3) = localPosition_.y;
        world_.at(2, 3) = localPosition_.z;
    } else {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        world_ = parent_ != nullptr ? parent_->localToWorldMatrix() * local : local;
        rootTurnKept_ = parent_ == nullptr;
    }
    worldDirty_ = false;
    worldStamp_ = ++lastWorldStamp;
    inverseStale_ = true;
    if (parent_ != nullptr) parent_->childrenStale_ = false;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    const Matrix4x4& world = localToWorldMatrix();
    if (inverseStale_) {
        worldInverse_ = world.inverse();
        inverseStale_ = false;
    }
    return worldInverse_;
}

void Transform::SetLocalPosition(Vector3 p) {
    // Many steps write the same place every frame: nothing below moves, and a layout that
    // placed it would place it where it is.
    if (SameBits(p, localPosition_)) return;
    // Member by member: a copy of the whole vector goes through the stack.
    localPosition_.x = p.x;
    localPosition_.y = p.y;
    localPosition_.z = p.z;
    NoteSubtreeChange();
    // Already dirty, its ancestors are too (or it lies outside any layout); moves happen often.
    if (!layoutDirty_) MarkLayoutDirty();
    worldDirty_ = true;
    MarkChildrenWorldDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
    q = q.normalized();
    if (SameBits(q, localRotation_)) return;
    localRotation_ = q;
    rootTurnKept_ = false;
    NoteSubtreeChange();
    worldDirty_ = true;
    MarkChildrenWorldDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    rootTurnKept_ = false;
    NoteSubtreeChange();
    worldDirty_ = true;
    MarkChildrenWorldDirty();
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* t = parent_; t != nullptr; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(parent_ != nullptr ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t != nullptr; t = t->parent_)
        s = Vector3::Scale(t->localScale_, s);
    return s;
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
    if (relativeTo == Space::Self) delta = TransformDirection(delta);
    SetPosition(position() + delta);
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
    Quaternion q = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_ != nullptr) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    GameObject* go = gameObject();
    if (newParent != nullptr && newParent->IsChildOf(this)) {
        Debug::LogError("Can't parent \"" + go->name() + "\" under itself or its own child");
        return;
    }
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Engine& engine = Engine::Get();
    Scene* scene = go->scene();

    if (parent_ != nullptr) {
        detail::EraseSibling(parent_->children_, this);
        parent_->NoteSubtreeChange();
        parent_->gameObject()->NotePartsChange();
    } else {
        engine.RemoveRoot(go);
    }

    parent_ = newParent;
    ++parentingCount;
    if (newParent != nullptr)
        newParent->children_.push_back(this);
    else
        engine.AddRoot(scene != nullptr ? scene : &engine.scenes().active(), go);
    // Its own stamp may be current while the new parent's is not.
    subtreeStamp_ = changeEpoch;
    if (newParent != nullptr) {
        newParent->NoteSubtreeChange();
        newParent->gameObject()->NotePartsChange();
    }

    engine.HierarchyChanged();
    Selectable::GroupsChangedAbove(this);
    MarkLayoutDirty();
    worldDirty_ = true;
    MarkChildrenWorldDirty();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 parentScale = newParent != nullptr ? newParent->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale({div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                       div(worldScale.z, parentScale.z)});
    }
    if (!go->dying_) engine.HierarchyActivityChanged(go);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Debug::LogError("Transform child index out of bounds");
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (parent_ != nullptr) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    Scene* scene = gameObject()->scene();
    if (scene == nullptr) return 0;
    const auto& roots = scene->GetRootGameObjects();
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return static_cast<int>(it - roots.begin());
}

namespace {
template <class T>
void MoveTo(std::vector<T>& list, T item, int index) {
    std::erase(list, item);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, item);
}
} // namespace

void Transform::SetSiblingIndex(int index) {
    if (parent_ != nullptr) {
        MoveTo(parent_->children_, this, index);
        parent_->gameObject()->NotePartsChange();
    } else if (Scene* scene = gameObject()->scene()) {
        MoveTo(scene->roots(), gameObject(), index);
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_) {
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        t = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

void Transform::DetachChildren() {
    std::vector<Transform*> kids = children_;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

} // namespace engine

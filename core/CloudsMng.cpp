#include "core/CloudsMng.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

void CloudsMng::Start() {
    std::vector<engine::Transform*> below;
    gameObject()->GetComponentsInChildren(below, true);
    for (engine::Transform* t : below) {
        if (t != transform()) clouds_.emplace_back(t);
    }
    checked_.assign(clouds_.size(), 0);
}

void CloudsMng::LateUpdate() {
    if (AreaReference != nullptr) Area.position = AreaReference->position();
    const float width = Area.size.x;
    const float height = Area.size.y;
    // The box stays put while the clouds are checked: its edges once, not four times a cloud.
    const float right = Area.Right();
    const float left = Area.Left();
    const float top = Area.Top();
    const float bottom = Area.Bottom();
    // A cloud that has not moved since it was found inside the same box is inside it still.
    const Box box{right, left, top, bottom, width, height};
    const bool sameBox = box.SameAs(box_);
    box_ = box;
    // Nothing moved under this transform, nor it: every cloud is where the last pass left it. A
    // cloud taken elsewhere would move without telling, so then each is looked at.
    const engine::Transform* own = transform();
    const uint64_t ownStamp = own->worldStamp();
    const uint64_t belowStamp = own->subtreeStamp();
    const bool nothingMoved = ownStamp == ownStamp_ && belowStamp == belowStamp_;
    ownStamp_ = ownStamp;
    belowStamp_ = belowStamp;
    if (!nothingMoved && !AllCloudsBelow()) allBelow_ = false;
    if (sameBox && nothingMoved && allBelow_) return;
    for (size_t i = 0; i < clouds_.size(); ++i) {
        engine::Transform* cloud = clouds_[i].get();
        if (cloud == nullptr) continue;
        const uint64_t stamp = cloud->worldStamp();
        if (sameBox && stamp == checked_[i]) continue;
        checked_[i] = stamp;
        const engine::Vector3 was = cloud->position();
        engine::Vector3 p = was;
        if (p.x > right) p.x -= width;
        if (p.x < left) p.x += width;
        if (p.y > top) p.y -= height;
        if (p.y < bottom) p.y += height;
        // Most clouds stay inside the box; writing them back would only redo their matrices.
        if (!(p == was)) cloud->SetPosition(p);
    }
}

bool CloudsMng::AllCloudsBelow() {
    const uint64_t version = engine::HierarchyVersion();
    if (version == hierarchyVersion_) return true;
    hierarchyVersion_ = version;
    for (const engine::Ref<engine::Transform>& cloud : clouds_) {
        if (cloud != nullptr && !cloud->IsChildOf(transform())) return false;
    }
    return true;
}

bool CloudsMng::Box::SameAs(const Box& other) const {
    return engine::SameBits(right, other.right) && engine::SameBits(left, other.left) &&
           engine::SameBits(top, other.top) && engine::SameBits(bottom, other.bottom) &&
           engine::SameBits(width, other.width) && engine::SameBits(height, other.height);
}

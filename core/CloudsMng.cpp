#include "core/CloudsMng.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

void CloudsMng::Start() {
    std::vector<engine::Transform*> below;
    gameObject()->GetComponentsInChildren(below, true);
    for (engine::Transform* t : below) {
        if (t != transform()) clouds_.emplace_back(t);
    }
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
    for (const engine::Ref<engine::Transform>& ref : clouds_) {
        engine::Transform* cloud = ref.get();
        if (cloud == nullptr) continue;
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

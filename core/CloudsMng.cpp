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
    for (const engine::Ref<engine::Transform>& cloud : clouds_) {
        if (cloud == nullptr) continue;
        const engine::Vector3 was = cloud->position();
        engine::Vector3 p = was;
        if (p.x > Area.Right()) p.x -= width;
        if (p.x < Area.Left()) p.x += width;
        if (p.y > Area.Top()) p.y -= height;
        if (p.y < Area.Bottom()) p.y += height;
        // Most clouds stay inside the box; writing them back would only redo their matrices.
        if (!(p == was)) cloud->SetPosition(p);
    }
}

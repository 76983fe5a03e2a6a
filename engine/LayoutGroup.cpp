/*
 * Spreads the active children evenly around the parent's origin by setting one local coordinate of
 * each and keeping the other two.
 */
#include "engine/LayoutGroup.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

void LayoutGroup::Rebuild() {
    Transform* self = transform();
    std::vector<Transform*> active;
    for (int i = 0; i < self->childCount(); ++i) {
        Transform* child = self->GetChild(i);
        if (child->gameObject()->activeSelf()) active.push_back(child);
    }
    // Horizontal runs left to right, vertical top to bottom.
    const float first = -0.5f * spacing * static_cast<float>(active.size() - 1);
    // Three children at spacing 2 land on -2, 0 and 2, and a single one on 0. With none active,
    // `first` is meaningless but the loop never uses it.
    for (size_t i = 0; i < active.size(); ++i) {
        const float along = first + spacing * static_cast<float>(i);
        Vector3 p = active[i]->localPosition();
        if (axis == Axis::Horizontal)
            p.x = along;
        else
            p.y = -along;
        active[i]->SetLocalPosition(p);
    }
}

} // namespace engine

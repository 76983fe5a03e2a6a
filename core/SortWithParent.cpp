#include "core/SortWithParent.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

void SortWithParent::Awake() {
    own_ = GetComponent<engine::Renderer>();
    for (engine::Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
        if (auto* renderer = t->GetComponent<engine::Renderer>()) {
            parent_ = renderer;
            break;
        }
    }
}

void SortWithParent::LateUpdate() {
    if (own_ == nullptr || parent_ == nullptr) return;
    engine::Renderer* own = own_.get();
    const engine::Renderer* parent = parent_.get();
    // The layer rarely changes: a string copy every frame would cost more than the compare.
    if (own->sortingLayerName() != parent->sortingLayerName())
        own->SetSortingLayerName(parent->sortingLayerName());
    own->SetSortingOrder(parent->sortingOrder());
}

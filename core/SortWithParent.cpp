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
    own_->SetSortingLayerName(parent_->sortingLayerName());
    own_->SetSortingOrder(parent_->sortingOrder());
}

#include "core/SortWithParent.h"

#include <cstring>
#include <string>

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
    if (own->sortingStamp() == ownStamp_ && parent->sortingStamp() == parentStamp_) return;
    // The layer rarely changes: a string copy every frame would cost more than the compare, which
    // is written out so that it stays inline.
    const std::string& ownLayer = own->sortingLayerName();
    const std::string& layer = parent->sortingLayerName();
    if (ownLayer.size() != layer.size() ||
        std::memcmp(ownLayer.data(), layer.data(), layer.size()) != 0)
        own->SetSortingLayerName(layer);
    own->SetSortingOrder(parent->sortingOrder());
    ownStamp_ = own->sortingStamp();
    parentStamp_ = parent->sortingStamp();
}

#include "ui/OverlayObject.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "ui/OverlayScreen.h"

void OverlayObject::Initialize(OverlayScreen* overlay) {
    overlayScreen = overlay;
    const std::string& layer = overlay->GetSortingLayerName();
    for (engine::SpriteRenderer* sprite :
         gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        data.push_back({sprite, sprite->sortingLayerName(), sprite->sortingOrder()});
        // Their old layers become bands above the overlay, so relative order is kept.
        int band = engine::SortingLayers::IndexOf(sprite->sortingLayerName());
        sprite->SetSortingLayerName(layer);
        sprite->SetSortingOrder(sprite->sortingOrder() + 100 * band);
    }
}

void OverlayObject::AutoRemove() {
    if (removed) return;
    removed = true;
    if (overlayScreen != nullptr) overlayScreen->Remove(this);
    for (const SpriteRendData& entry : data) {
        if (entry.sRend == nullptr) continue;
        entry.sRend->SetSortingLayerName(entry.sortingLayerName);
        entry.sRend->SetSortingOrder(entry.sortingOrder);
    }
    data.clear();
    if (!IsDestroyRequested()) engine::Destroy(this);
}

/*
 * Lifts an object's sprites and colliders in front of an overlay and undoes it later. Initialize
 * records each original value before changing it, and AutoRemove writes the records back. The
 * overlay, the pool and destruction can all lead to AutoRemove, so the removed flag lets only the
 * first call act.
 */
#include "ui/OverlayObject.h"

#include "engine/Collider.h"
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
        // Order 5 in the layer with index 2 becomes 205 and stays above order 50 in index 1, which
        // becomes 150. The bands keep apart while the old orders lie between 0 and 99.
        sprite->SetSortingOrder(sprite->sortingOrder() + 100 * band);
    }
    // World taps go to the nearest collider: put these nearer than the overlay's.
    const engine::Collider* overlayArea = overlay->GetComponent<engine::Collider>();
    if (overlayArea == nullptr) return;
    // Smaller z is nearer, so this is one unit in front of the centre of the overlay's collider.
    const float front = overlayArea->transform()->TransformPoint(overlayArea->center()).z - 1;
    for (engine::Collider* collider :
         gameObject()->GetComponentsInChildren<engine::Collider>(true)) {
        const float depth = collider->transform()->TransformPoint(collider->center()).z;
        // Colliders already near enough stay where they are and need no record.
        if (depth <= front) continue;
        colliders.push_back({collider, collider->center()});
        // A depth of 3 with front at -1 lowers the centre's z by 4.
        collider->SetCenter(collider->center() - engine::Vector3{0, 0, depth - front});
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
    for (const ColliderData& entry : colliders)
        if (entry.collider != nullptr) entry.collider->SetCenter(entry.center);
    colliders.clear();
    // While this component is still there OverlayScreen::Add will not lift the object again, so it
    // has to go. When called from OnDestroy, that is already under way.
    if (!IsDestroyRequested()) engine::Destroy(this);
}

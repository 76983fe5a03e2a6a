/*
 * Compares x with the previous frame's after the frame's moves and sets the layer on the renderers
 * gathered at Awake; children added later are not covered.
 */
#include "defend/LayerForMovement.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

void LayerForMovement::Awake() {
    for (engine::SpriteRenderer* r :
         gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false))
        renderers_.emplace_back(r);
}

void LayerForMovement::Start() { lastPosition_ = transform()->position(); }

void LayerForMovement::LateUpdate() {
    engine::Vector3 now = transform()->position();
    float dx = now.x - lastPosition_.x;
    lastPosition_ = now;
    // Standing still gives a dx of 0 and takes the left layer.
    const std::string& layer = dx > 0 ? rightLayer : leftLayer;
    for (const engine::Ref<engine::SpriteRenderer>& renderer : renderers_)
        if (renderer != nullptr) renderer->SetSortingLayerName(layer);
}

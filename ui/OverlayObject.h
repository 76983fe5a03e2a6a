#pragma once

#include <string>
#include <vector>

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Collider;
class SpriteRenderer;
} // namespace engine

class OverlayScreen;

// Added to an object the overlay lifts: keeps where each of its sprites sorted before, so they
// can go back when the object leaves the overlay. Its tap areas are lifted too, in front of the
// overlay's own, so a tap on a lifted object reaches it and not the dark area behind.
class OverlayObject final : public engine::Component, public IPoolable {
public:
    struct SpriteRendData {
        engine::Ref<engine::SpriteRenderer> sRend;
        std::string sortingLayerName;
        int sortingOrder = 0;
    };

    engine::Ref<OverlayScreen> overlayScreen;
    bool removed = false;
    std::vector<SpriteRendData> data;
    struct ColliderData {
        engine::Ref<engine::Collider> collider;
        engine::Vector3 center;
    };
    std::vector<ColliderData> colliders;

    void Initialize(OverlayScreen* overlay);
    // Once: leaves the overlay, restores the sprites and removes this component.
    void AutoRemove();

    void PoolAwake(bool) override {}
    void PoolStart(bool) override {}
    void PoolOnDestroy() override { AutoRemove(); }

protected:
    void OnDestroy() override { AutoRemove(); }
};

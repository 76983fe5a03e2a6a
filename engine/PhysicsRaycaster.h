#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Pointer.h"

namespace engine {

// Lets the pointer reach world colliders through the Camera on its object. The camera is
// orthographic, so a screen point casts a ray along the camera's forward axis from that point's
// place on the camera plane: a collider is hit when the ray meets its depth in front of the camera
// inside its shape. Hits come nearest first (distance along the ray), below every UI raycaster.
// Switching the component off stops world pointer events (the game does so while paused).
class PhysicsRaycaster final : public Component, public IPointerRaycaster {
public:
    // Layers it can hit, combined with the camera's culling mask.
    uint32_t eventMask() const { return eventMask_; }
    void SetEventMask(uint32_t mask) { eventMask_ = mask; }

    int priority() const override { return 0; }
    bool raycasterEnabled() const override { return isActiveAndEnabled(); }
    void Raycast(Vector2 screenPosition, std::vector<RaycastResult>& out) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    uint32_t eventMask_ = 0xFFFFFFFFu;
    bool warnedNoCamera_ = false;
};

} // namespace engine

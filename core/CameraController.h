#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/CameraMovement.h"
#include "core/Singleton.h"
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
} // namespace engine

// The camera rig: a position transform moved by one positioning or following movement, a zoom
// transform pushed along the zoom direction by one zoom movement, and a modifiers transform
// that short effects such as shakes offset. After moving it publishes the world points of the
// visible area's corners, edge midpoints and centre.
class CameraController : public Singleton<CameraController> {
public:
    // Shakes alive at once, at most; a new one beyond that drops the oldest. Explosions come in
    // chains, and a handful of overlapping shakes already moves the view as far as it should.
    static constexpr size_t MAX_LIVE_SHAKES = 8;

    engine::Ref<engine::Transform> positionTransform;
    engine::Ref<engine::Transform> zoomTransform;
    engine::Ref<engine::Transform> modifiersTransform;
    engine::Vector3 zoomDirection{0, 0, 1};
    engine::Ref<engine::SpriteRenderer> cameraOverlay;

    engine::Vector3 leftBot, rightBot, leftMid, rightMid, leftTop, rightTop, center, midTop, midBot;

    void SetPosition(engine::Vector3 targetPosition);
    void SetPosition(engine::Vector2 targetPosition);
    void SetPosition(engine::Vector3 targetPosition,
                     std::unique_ptr<CameraPositioningMovement> cameraMovement);
    void SetPosition(engine::Vector2 targetPosition,
                     std::unique_ptr<CameraPositioningMovement> cameraMovement);
    void SetTransform(engine::Transform* targetPosition,
                      std::unique_ptr<CameraFollowingMovement> cameraMovement);
    // Retargets the active zoom movement, which restarts from the current zoom with its timing.
    void SetZoom(float zoom);
    void SetZoom(float zoom, std::unique_ptr<CameraZoomMovement> zoomMovement);
    void SetZoom(float zoom, std::unique_ptr<CameraZoomMovement> zoomMovement,
                 engine::Vector3 direction);
    engine::Vector3 GetPosition() const;
    float GetZoom() const;
    bool MovementIsDone() const;
    bool ZoomIsDone(float tolerance = 0.1f) const;
    // A shake that would never end is refused with a warning.
    void AddModifier(std::unique_ptr<ICameraModifier> cameraModifier);
    void SetObjectAsChildOfPosition(engine::GameObject* sceneObject,
                                    bool worldPositionStays = true);
    void SetOverlayColor(engine::Color color);
    size_t modifierCount() const { return cameraModifiers_.size(); }

    // Recomputes the visible-area points from the main camera.
    void RefreshViewPoints();

protected:
    void Update() override;

private:
    std::unique_ptr<ICameraMovement> cameraMovement_;
    std::unique_ptr<CameraZoomMovement> zoomMovement_;
    std::vector<std::unique_ptr<ICameraModifier>> cameraModifiers_;
    // The version of the view the points were last worked out from.
    uint64_t pointsVersion_ = 0;
};

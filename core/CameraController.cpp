/*
 * Drives the camera rig from movement objects that it owns. Callers hand over a positioning,
 * following or zoom movement, which replaces the one in its slot, while modifiers collect in a
 * list. Update advances position, zoom and modifiers in that order, and only then refreshes the
 * visible-area points, so the points reflect this frame's camera.
 */
#include "core/CameraController.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "services/Log.h"

void CameraController::Update() {
    if (cameraMovement_ != nullptr) cameraMovement_->UpdateCameraPosition();
    if (zoomMovement_ != nullptr) zoomMovement_->UpdateCameraPosition();
    // Cleared before the modifiers run, so that offsets from the previous frame do not pile up and
    // the view returns to rest once the list is empty.
    if (modifiersTransform != nullptr)
        modifiersTransform->SetLocalPosition(engine::Vector3::zero());
    for (const auto& modifier : cameraModifiers_) modifier->UpdateCameraPosition();
    // Finished modifiers go after the update, so each one still gets its last step, and erasing
    // does not disturb the loop above.
    std::erase_if(cameraModifiers_, [](const auto& modifier) { return modifier->IsDone(); });
    RefreshViewPoints();
}

void CameraController::SetPosition(engine::Vector3 targetPosition) {
    SetPosition(targetPosition, std::make_unique<CameraInstantPositioning>());
}

void CameraController::SetPosition(engine::Vector2 targetPosition) {
    SetPosition(targetPosition, std::make_unique<CameraInstantPositioning>());
}

void CameraController::SetPosition(engine::Vector3 targetPosition,
                                   std::unique_ptr<CameraPositioningMovement> cameraMovement) {
    if (cameraMovement == nullptr) cameraMovement = std::make_unique<CameraInstantPositioning>();
    // The movement gets its transform and target before it takes the slot, so Update does not meet
    // one without a target. The movement it replaces is destroyed by the assignment.
    cameraMovement->SetTargetPosition(positionTransform.get(), targetPosition);
    cameraMovement_ = std::move(cameraMovement);
}

void CameraController::SetPosition(engine::Vector2 targetPosition,
                                   std::unique_ptr<CameraPositioningMovement> cameraMovement) {
    // A 2D target keeps the rig's present depth: with the rig at z = -10, a target of (2, 3)
    // becomes (2, 3, -10).
    const float z = positionTransform != nullptr ? positionTransform->localPosition().z : 0;
    SetPosition(engine::Vector3{targetPosition.x, targetPosition.y, z}, std::move(cameraMovement));
}

void CameraController::SetTransform(engine::Transform* targetPosition,
                                    std::unique_ptr<CameraFollowingMovement> cameraMovement) {
    // Unlike SetPosition, there is no default here: a null movement leaves the current one
    // running.
    if (cameraMovement == nullptr) return;
    cameraMovement->SetTargetTransform(positionTransform.get(), targetPosition);
    cameraMovement_ = std::move(cameraMovement);
}

void CameraController::SetZoom(float zoom) {
    if (zoomMovement_ == nullptr) {
        SetZoom(zoom, std::make_unique<CameraInstantZoom>());
        return;
    }
    // Keeps the movement object and gives it a new target, starting from where it is now. Frequent
    // callers such as the build zoom therefore keep the style of the last movement installed.
    zoomMovement_->SetTargetZoom(zoomTransform.get(), zoomDirection, zoom,
                                 zoomMovement_->CurrentZoom());
}

void CameraController::SetZoom(float zoom, std::unique_ptr<CameraZoomMovement> zoomMovement) {
    SetZoom(zoom, std::move(zoomMovement), zoomDirection);
}

void CameraController::SetZoom(float zoom, std::unique_ptr<CameraZoomMovement> zoomMovement,
                               engine::Vector3 direction) {
    if (zoomMovement == nullptr) zoomMovement = std::make_unique<CameraInstantZoom>();
    // Read before the old movement is replaced, so the new one starts at the zoom in view and does
    // not jump. The first zoom starts from 0.
    const float currentZoom = zoomMovement_ != nullptr ? zoomMovement_->CurrentZoom() : 0;
    zoomMovement->SetTargetZoom(zoomTransform.get(), direction, zoom, currentZoom);
    zoomMovement_ = std::move(zoomMovement);
}

engine::Vector3 CameraController::GetPosition() const {
    return positionTransform != nullptr ? positionTransform->localPosition()
                                        : engine::Vector3::zero();
}

float CameraController::GetZoom() const {
    return zoomMovement_ != nullptr ? zoomMovement_->CurrentZoom() : 0;
}

bool CameraController::MovementIsDone() const {
    // An empty slot counts as done, so code waiting for the end of a move is not held up when none
    // was set.
    return cameraMovement_ == nullptr || cameraMovement_->IsDone();
}

bool CameraController::ZoomIsDone(float tolerance) const {
    return zoomMovement_ == nullptr || zoomMovement_->IsDone(tolerance);
}

void CameraController::AddModifier(std::unique_ptr<ICameraModifier> cameraModifier) {
    if (cameraModifier == nullptr) return;
    auto* shake = dynamic_cast<CameraShake*>(cameraModifier.get());
    if (shake != nullptr) {
        if (!shake->IsValid()) {
            MarrowgateUtils::Log::w("Camera shake with a zero frequency or decay skipped");
            // Returning here also destroys the refused shake, since the pointer was passed in by
            // value.
            return;
        }
        auto isShake = [](const auto& m) { return dynamic_cast<CameraShake*>(m.get()) != nullptr; };
        // Only shakes count towards the limit. With eight alive, a ninth erases the first one
        // found, which is the oldest because new modifiers are appended; other modifiers keep
        // their place.
        if (static_cast<size_t>(std::count_if(cameraModifiers_.begin(), cameraModifiers_.end(),
                                              isShake)) >= MAX_LIVE_SHAKES) {
            cameraModifiers_.erase(
                std::find_if(cameraModifiers_.begin(), cameraModifiers_.end(), isShake));
        }
    }
    cameraModifier->SetTransform(modifiersTransform.get());
    cameraModifiers_.push_back(std::move(cameraModifier));
}

void CameraController::SetObjectAsChildOfPosition(engine::GameObject* sceneObject,
                                                  bool worldPositionStays) {
    if (sceneObject == nullptr || positionTransform == nullptr) return;
    sceneObject->transform()->SetParent(positionTransform.get(), worldPositionStays);
}

void CameraController::SetOverlayColor(engine::Color color) {
    if (cameraOverlay != nullptr) cameraOverlay->SetColor(color);
}

// Takes two opposite corners from the camera and derives the other points from them. With leftBot
// at (-3, -5) and rightTop at (3, 5), leftTop is (-3, 5), midTop is (0, 5) and center is (0, 0).
void CameraController::RefreshViewPoints() {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return;
    const engine::CameraView& view = camera->CurrentView();
    // The points follow from the view alone, and the camera rests most frames.
    if (camera->viewVersion() == pointsVersion_) return;
    pointsVersion_ = camera->viewVersion();
    // The viewport depth that reaches the plane z = 0 for a camera looking along the z axis: a
    // camera at z = -10 gives 10.
    float depth = -view.position.z;
    leftBot = view.ViewportToWorldPoint({0, 0, depth});
    rightTop = view.ViewportToWorldPoint({1, 1, depth});
    // The corner borrows x from one point and y from the other, so the area is treated as a
    // rectangle aligned with the world axes.
    leftTop = {leftBot.x, rightTop.y, leftBot.z};
    rightBot = {rightTop.x, leftBot.y, leftBot.z};
    auto mid = [](engine::Vector3 a, engine::Vector3 b) { return (a + b) * 0.5f; };
    leftMid = mid(leftBot, leftTop);
    rightMid = mid(rightBot, rightTop);
    midTop = mid(leftTop, rightTop);
    midBot = mid(leftBot, rightBot);
    center = (leftBot + rightBot + leftTop + rightTop) * 0.25f;
}

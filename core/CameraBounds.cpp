/*
 * Projects the corners of the camera's viewport onto a world plane and caches the resulting quad.
 * GetBounds computes on the first request after Update has cleared the flag, and later requests
 * reuse the result. Two small components sit on top: one requests the quad each frame, the other
 * forwards edited values to the camera rig.
 */
#include "core/CameraBounds.h"

#include <cmath>

#include "core/CameraController.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "services/Log.h"

using engine::Vector3;

const CameraBounds::CameraBounds3D& CameraBounds::GetBounds() {
    if (!calculated_) Compute();
    return lastBounds_;
}

void CameraBounds::Compute() {
    calculated_ = true;
    if (!initialized_) {
        cam_ = GetComponent<engine::Camera>();
        initialized_ = true;
    }
    // Without a camera the last bounds stay as they were.
    if (cam_ == nullptr) return;
    const Vector3 normal = planeNormal.normalized();
    const Vector3 origin = cam_->transform()->position();
    const float depth = -origin.z;
    // Casts a ray from the camera through a viewport point and meets the plane at dot(normal,
    // planePoint - origin) / facing. From z = -10 straight at the plane z = 0, that is 10 / 1 = 10
    // units along the ray. A negative distance means the plane lies behind the camera, and the
    // cast point is returned instead.
    auto hit = [&](float vx, float vy) {
        const Vector3 through = cam_->ViewportToWorldPoint({vx, vy, depth});
        const Vector3 dir = (through - origin).normalized();
        const float facing = Vector3::Dot(normal, dir);
        float distance = 0;
        if (std::fabs(facing) > 1e-6f) {
            distance = Vector3::Dot(normal, planePoint - origin) / facing;
        }
        if (std::fabs(facing) <= 1e-6f || distance < 0) {
            MarrowgateUtils::Log::d("no intersection");
            // A view parallel to the plane: the point where the ray was cast stands for it.
            return through;
        }
        return origin + dir * distance;
    };
    CameraBounds3D b;
    b.topLeft = hit(0, 1);
    b.topRight = hit(1, 1);
    b.buttonLeft = hit(0, 0);
    b.buttonRight = hit(1, 0);
    b.right = (b.topRight - b.topLeft).normalized();
    b.up = (b.topLeft - b.buttonLeft).normalized();
    b.forward = Vector3::Cross(b.right, b.up);
    b.center = (b.topRight + b.buttonLeft) * 0.5f;
    lastBounds_ = b;
}

void CameraAnchor::Start() {
    if (cam == nullptr) cam = engine::Camera::main();
}

void CameraAnchor::Update() {
    if (cam == nullptr) return;
    if (auto* bounds = cam->GetComponent<CameraBounds>()) bounds->GetBounds();
}

void CameraControllerEditor::Update() {
    CameraController* rig = CameraController::Instance();
    if (rig == nullptr) return;
    const engine::Vector2 d = cameraPosition - currCameraPosition_;
    // Compares squared lengths, so 1e-10 means a move of 0.00001 units. Unedited fields send
    // nothing and leave other movements of the rig alone.
    if (d.x * d.x + d.y * d.y >= 1e-10f) {
        currCameraPosition_ = cameraPosition;
        rig->SetPosition(cameraPosition);
    }
    if (cameraZoom != currCameraZoom_) {
        currCameraZoom_ = cameraZoom;
        rig->SetZoom(cameraZoom);
    }
}

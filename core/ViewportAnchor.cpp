/*
 * Places the object each frame at a point read from the camera rig plus an offset, choosing each
 * axis on its own, so it follows the view without adding up drift.
 */
#include "core/ViewportAnchor.h"

#include "core/CameraController.h"
#include "engine/Transform.h"

void ViewportAnchor::LateUpdate() {
    CameraController* rig = CameraController::Instance();
    if (rig == nullptr) return;
    // Starting from the current position leaves z, and an axis set to none, as they are.
    engine::Vector3 p = transform()->position();
    switch (horizontalAnchor) {
    case HorizontalAnchor::left:
        p.x = rig->leftMid.x + horizontalOffset;
        break;
    case HorizontalAnchor::center:
        p.x = rig->center.x + horizontalOffset;
        break;
    case HorizontalAnchor::right:
        p.x = rig->rightMid.x + horizontalOffset;
        break;
    case HorizontalAnchor::none:
        break;
    }
    switch (verticalAnchor) {
    case VerticalAnchor::bottom:
        p.y = rig->midBot.y + verticalOffset;
        break;
    case VerticalAnchor::middle:
        p.y = rig->center.y + verticalOffset;
        break;
    case VerticalAnchor::top:
        p.y = rig->midTop.y + verticalOffset;
        break;
    case VerticalAnchor::none:
        break;
    }
    transform()->SetPosition(p);
}

#include "core/CameraController.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

void CameraController::RefreshViewPoints() {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return;
    float depth = -camera->transform()->position().z;
    leftBot = camera->ViewportToWorldPoint({0, 0, depth});
    rightTop = camera->ViewportToWorldPoint({1, 1, depth});
    leftTop = {leftBot.x, rightTop.y, leftBot.z};
    rightBot = {rightTop.x, leftBot.y, leftBot.z};
    auto mid = [](engine::Vector3 a, engine::Vector3 b) { return (a + b) * 0.5f; };
    leftMid = mid(leftBot, leftTop);
    rightMid = mid(rightBot, rightTop);
    midTop = mid(leftTop, rightTop);
    midBot = mid(leftBot, rightBot);
    center = (leftBot + rightBot + leftTop + rightTop) * 0.25f;
}

void CameraController::SetGameObjectAsChildOfPosition(engine::GameObject* sceneObject,
                                                      bool worldPositionStays) {
    // Not built yet: the rig's own position object; until then the rig itself carries them.
    if (sceneObject == nullptr) return;
    sceneObject->transform()->SetParent(transform(), worldPositionStays);
}

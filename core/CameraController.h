#pragma once

#include "core/Singleton.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
}

// The camera rig. Keeps the world points of the visible area, refreshed each frame.
class CameraController : public Singleton<CameraController> {
public:
    engine::Vector3 leftBot, rightBot, leftMid, rightMid, leftTop, rightTop, center, midTop, midBot;

    // Recomputes the visible-area points from the main camera.
    void RefreshViewPoints();
    // Puts a scene object under the rig's position, so that it moves with the camera.
    void SetGameObjectAsChildOfPosition(engine::GameObject* sceneObject, bool worldPositionStays);

protected:
    void Update() override { RefreshViewPoints(); }
};

#pragma once

#include "core/Singleton.h"
#include "engine/Math.h"

// The camera rig. Keeps the world points of the visible area, refreshed each frame.
class CameraController : public Singleton<CameraController> {
public:
    engine::Vector3 leftBot, rightBot, leftMid, rightMid, leftTop, rightTop, center, midTop, midBot;

    // Recomputes the visible-area points from the main camera.
    void RefreshViewPoints();

protected:
    void Update() override { RefreshViewPoints(); }
};

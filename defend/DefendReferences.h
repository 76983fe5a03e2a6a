#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "services/GameDesignParam.h"

// A defend phase's scene data; one for the normal phase and one for the tutorial's.
class DefendReferences : public engine::Component {
public:
    enum class DefendKind : int32_t { Generic = 0, Tutorial = 1 };

    DefendKind defendKind = DefendKind::Generic;
    // Parent of the phase's spawners.
    engine::Ref<engine::Transform> context;
    // Where the camera goes for the phase, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
    // Scaled seconds the phase lasts.
    float defendTime = 30;
    // Read by the avatars' defend behaviour.
    engine::Ref<engine::Transform> climbReference;
    // The slow motion of a capture: its time scale, its zoom and its times in real seconds.
    float captureTimeScale = 0.2f;
    float captureZoomIn = 2.4f;
    float captureZoomInTime = 0.3f;
    float captureZoomOutTime = 0.3f;
    float captureZoomInWait = 0.4f;
    float fallEndOffset = 10;

    GAME_DESIGN_PARAMS(DefendReferences, GD_FIELD(defendTime, "DEFEND", ""),
                       GD_FIELD(captureZoomIn, "DEFEND", ""),
                       GD_FIELD(captureZoomInTime, "DEFEND", ""),
                       GD_FIELD(captureZoomOutTime, "DEFEND", ""),
                       GD_FIELD(captureZoomInWait, "DEFEND", ""));
};

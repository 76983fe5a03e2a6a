#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// A defend phase's scene data; one for the normal phase and one for the tutorial's.
// Not built yet: only the kind, the camera point and zoom, the phase length and the fall and climb
// marks; the rest comes with the defend phase.
class DefendReferences : public engine::Component {
public:
    enum class DefendKind : int32_t { Generic = 0, Tutorial = 1 };

    DefendKind defendKind = DefendKind::Generic;
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
    // Length of the phase in scaled seconds.
    float defendTime = 30;
    // Foot of an avatar's climb back, and how far below the tower top a falling avatar goes.
    engine::Ref<engine::Transform> climbReference;
    float fallEndOffset = 10;
};

#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// The intro's scene data: where the camera looks first.
class IntroReferences : public engine::Component {
public:
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
};

#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// The boss phase's scene data.
class BossReferences : public engine::Component {
public:
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
};

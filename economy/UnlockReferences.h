#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// The unlock state's scene data.
class UnlockReferences : public engine::Component {
public:
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
};

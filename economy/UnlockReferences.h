#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// The unlock state's scene data.
// Not built yet: only the camera point and zoom; the rest comes with the unlock state.
class UnlockReferences : public engine::Component {
public:
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
    // The unlock cloud's place once its stats are closed.
    engine::Ref<engine::Transform> unlockCloudStage2Transform;
};

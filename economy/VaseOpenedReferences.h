#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// The jar-opened state's scene data.
// Not built yet: only the camera point and zoom; the front jar point comes with the state.
class VaseOpenedReferences : public engine::Component {
public:
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
};

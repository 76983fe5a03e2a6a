#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// The tutorial genie's scene data.
// Not built yet: only the camera point and zoom; the genie's place and template come with it.
class TutorialGenieReferences : public engine::Component {
public:
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
};

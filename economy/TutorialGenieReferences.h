#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/Transform.h"

// The tutorial genie's scene data.
class TutorialGenieReferences : public engine::Component {
public:
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
    engine::Ref<engine::Transform> genieReference;
    // The tutorial genie's template.
    const engine::Template* geniePrefab = nullptr;
};

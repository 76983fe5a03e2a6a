#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/Transform.h"

// The build phase's scene data.
// Not built yet: only the camera point and zoom; the rest comes with the build phase.
class BuildReferences : public engine::Component {
public:
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
    // The effect played where the floors are built, and that place.
    const engine::Template* towerBuildFx = nullptr;
    engine::Ref<engine::Transform> context;
};

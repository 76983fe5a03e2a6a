#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// The genie state's scene data.
// Not built yet: only the camera point and zoom; the rest comes with the genie states.
class GenieReferences : public engine::Component {
public:
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
    // Where the shelf brings a jar to the front.
    engine::Ref<engine::Transform> fronVaseSlot;
    // The scenery the colour theme tints: the two background cloud layers and the tower's floors.
    engine::Ref<engine::GameObject> background;
    engine::Ref<engine::GameObject> background2;
    engine::Ref<engine::Transform> towerSections;
};

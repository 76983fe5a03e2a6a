#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// The jar-opened state's scene data.
class VaseOpenedReferences : public engine::Component {
public:
    engine::Ref<engine::GameObject> context;
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
    // Where an opened jar comes to the front.
    engine::Ref<engine::Transform> fronVaseSlot;
};

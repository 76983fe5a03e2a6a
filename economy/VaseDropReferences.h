#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {
class Template;
}

// The jar-drop state's scene data.
class VaseDropReferences : public engine::Component {
public:
    engine::Ref<engine::GameObject> context;
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
    // Where the drop's genie appears.
    engine::Ref<engine::Transform> vaseDropReference;
    engine::Ref<engine::GameObject> background;
    // The genie that brings the dropped jar.
    const engine::Template* droppedVaseGenie = nullptr;
};

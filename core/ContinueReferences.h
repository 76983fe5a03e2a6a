#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {
class Template;
}

// The main menu's scene data.
class ContinueReferences : public engine::Component {
public:
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
    engine::Ref<engine::GameObject> context;
    engine::Ref<engine::Transform> fusionCameraReference;
    engine::Ref<engine::Transform> genieReference;
    // The genie made when none is live.
    const engine::Template* genieTemplate = nullptr;
    engine::Ref<engine::GameObject> background;
    // The game's title, made at `titleReference` by a visit that finds none resting there.
    const engine::Template* title = nullptr;
    engine::Ref<engine::Transform> titleReference;
    // The main screen shown in the menu.
    const engine::Template* mainScreen = nullptr;
    // Where the storage jar stands in the menu.
    engine::Ref<engine::Transform> storageVaseReference;
};

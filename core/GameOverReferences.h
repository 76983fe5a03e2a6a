#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// The game-over scene data.
// Not built yet: only the camera point and zoom; the rest comes with the game-over state.
class GameOverReferences : public engine::Component {
public:
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
    // Where a jar off the shelf comes to the front.
    engine::Ref<engine::Transform> frontVaseSlot;
};

#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {
class Template;
}

// The game-over scene data, and the places the reward states of a finished run use.
class GameOverReferences : public engine::Component {
public:
    engine::Ref<engine::GameObject> context;
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
    // The genie made here stands under this point.
    engine::Ref<engine::Transform> genieReference;
    engine::Ref<engine::GameObject> background;
    const engine::Template* genieTemplate = nullptr;
    // Must make a GameOverScreen.
    const engine::Template* gameOverScreen = nullptr;
    // Read by the reward states.
    const engine::Template* rewardChangeScreen = nullptr;
    engine::Ref<engine::Transform> rewardAppearSlot;
    engine::Ref<engine::Transform> oldRewardSlot;
    // Where a jar off the shelf comes to the front.
    engine::Ref<engine::Transform> frontVaseSlot;
};

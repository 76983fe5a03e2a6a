#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Template.h"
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
    // Read by the reward states: the screen behind the choice, where the new jar appears and
    // where the pending one glides in.
    const engine::Template* rewardChangeScreen = nullptr;
    engine::Ref<engine::Transform> rewardAppearSlot;
    engine::Ref<engine::Transform> oldRewardSlot;
};

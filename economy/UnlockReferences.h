#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {
class GameObject;
class Template;
} // namespace engine

// The unlock state's scene data: where the camera goes at each step, where the gem cloud waits,
// the genie and the jar it makes, the celebration's effects and the screen it pushes.
class UnlockReferences : public engine::Component {
public:
    // On entry.
    engine::Ref<engine::Transform> cameraStage0Reference;
    float cameraStage0Zoom = 0;
    // When the gem breaks.
    engine::Ref<engine::Transform> cameraStage1Reference;
    float cameraStage1Zoom = 0;
    // When the genie shows up.
    engine::Ref<engine::Transform> cameraStage2Reference;
    float cameraStage2Zoom = 0;
    // The cloud slot the new gem cloud goes to first, and the one it moves to after the stats.
    engine::Ref<engine::Transform> unlockCloudStage1Transform;
    engine::Ref<engine::Transform> unlockCloudStage2Transform;
    // Parent of the cloud slots used during the unlock.
    engine::Ref<engine::Transform> unlockSlots;
    // Parent of the clouds and of the unlock genie.
    engine::Ref<engine::Transform> unlockCloudParent;
    // Where the inventory jar is made.
    engine::Ref<engine::Transform> unlockInventoryVaseParent;
    const engine::Template* unlockGeniePrefab = nullptr;
    // A jar with a storage jar on it, for the copies left over.
    const engine::Template* unlockInventoryVasePrefab = nullptr;
    // The celebration's effects: shown while the avatars dance.
    std::vector<engine::Ref<engine::GameObject>> particles;
    // Pushed on the screen stack for the whole state.
    const engine::Template* unlockScreen = nullptr;
};

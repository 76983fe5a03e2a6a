#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/Transform.h"

// The genie state's scene data.
class GenieReferences : public engine::Component {
public:
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
    // Where the camera looks while an unlock cloud is shown.
    engine::Ref<engine::Transform> unlockCameraReference;
    float unlockCameraZoom = 0;
    // The placed genie's parent, and the regular genie's template.
    engine::Ref<engine::Transform> genieReference;
    const engine::Template* geniePrefab = nullptr;
    // Gems given at the start of every visit.
    int32_t giftGems = 0;
    // Where the shelf brings a jar to the front.
    engine::Ref<engine::Transform> fronVaseSlot;
    // The scenery the colour theme tints: the two background cloud layers and the tower's floors.
    engine::Ref<engine::GameObject> background;
    engine::Ref<engine::GameObject> background2;
    engine::Ref<engine::Transform> towerSections;
    // The storage jar that the reward jar makes, and where it stands during a genie visit.
    const engine::Template* storageVasePrefab = nullptr;
    engine::Ref<engine::Transform> storageVaseReference;
};

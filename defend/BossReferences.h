#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {
class Template;
}

// The boss phase's scene data.
class BossReferences : public engine::Component {
public:
    // The boss comes in at this point's position plus the offset.
    engine::Ref<engine::Transform> context;
    engine::Ref<engine::Transform> cameraReference;
    // The health-bar panel, made under the widget factory.
    const engine::Template* uiPanelTemplate = nullptr;
    // How many levels apart the fights would come; nothing schedules one yet.
    int32_t levelsForBoss = 0;
    // A plain instance, with a Life.
    const engine::Template* bossTemplate = nullptr;
    engine::Vector3 bossSpawnOffset;
    float cameraZoom = 0;
};

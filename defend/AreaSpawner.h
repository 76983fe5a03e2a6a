#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// Places new objects at random points of its boxes.
// Not built yet: the boxes and the spawning; only the spawn parent.
class AreaSpawner : public engine::Component {
public:
    // Parent of what it spawns, or none for the scene root.
    engine::Ref<engine::Transform> spawnParent;
};

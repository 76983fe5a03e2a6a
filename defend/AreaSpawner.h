#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// Places new objects at random points of its boxes.
class AreaSpawner : public engine::Component {
public:
    // Parent of what it spawns, or none for the scene root.
    engine::Ref<engine::Transform> spawnParent;
};

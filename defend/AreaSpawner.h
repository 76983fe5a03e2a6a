#pragma once

#include <optional>

#include "defend/Spawner.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {
class GameObject;
class Template;
} // namespace engine

// Places new objects at random points of one of its two boxes (normal or wave), both given
// relative to its own position.
class AreaSpawner : public engine::Component {
public:
    // The template spawned last; used when a spawn names none.
    const engine::Template* toSpawn = nullptr;
    // Parent of what it spawns, or none for the scene root.
    engine::Ref<engine::Transform> spawnParent;
    engine::Vector3 normalSpawnAreaPosition;
    engine::Vector3 normalSpawnAreaSize;
    engine::Vector3 waveSpawnAreaPosition;
    engine::Vector3 waveSpawnAreaSize;
    std::optional<Spawner> spawner;
    engine::Event<engine::GameObject*> OnSpawn;

    // Spawns `t` (or the template spawned last) in the wave or normal box; none without one.
    virtual engine::GameObject* Spawn(const engine::Template* t, bool wave);

protected:
    void Start() override;
};

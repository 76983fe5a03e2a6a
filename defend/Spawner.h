#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class Template;
class Transform;
} // namespace engine

class Spawner;

// Told by whom it was spawned, on every such component of a freshly spawned object.
class ISpawneable {
public:
    virtual ~ISpawneable() = default;
    virtual void Spawn(Spawner& spawner) = 0;
};

// Takes copies of a template from the pool, places them and tells their spawneables. Every form
// ends in the same core step; the forms that take a template remember it.
class Spawner {
public:
    Spawner() = default;
    Spawner(engine::GameObject* owner, const engine::Template* spawnTemplate);

    // The owner's place (origin, no rotation without one), no parent.
    engine::GameObject* Spawn();
    engine::GameObject* Spawn(engine::Vector3 position);
    // At the parent's place, or the owner's when there is no parent.
    engine::GameObject* Spawn(engine::Transform* parent);
    engine::GameObject* Spawn(const engine::Template& t, engine::Transform* parent);
    engine::GameObject* Spawn(const engine::Template& t, engine::Vector3 position);
    engine::GameObject* Spawn(const engine::Template& t, engine::Vector3 position,
                              engine::Transform* parent);

    engine::GameObject* GetSpawnerGO() const { return spawner.get(); }

    engine::Ref<engine::GameObject> spawner;
    const engine::Template* spawnTemplate = nullptr;

private:
    std::vector<ISpawneable*> told_;

    engine::Vector3 OwnPosition() const;
    engine::Vector3 OwnEuler() const;
    engine::GameObject* Core(const engine::Template* t, engine::Transform* parent,
                             engine::Vector3 position, engine::Vector3 euler);
};

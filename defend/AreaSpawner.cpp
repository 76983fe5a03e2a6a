/*
 * Draws a random point in the chosen box, has the Spawner place the template there and announces
 * the result through OnSpawn. The Spawner is built by Start or by the first Spawn, whichever runs
 * first.
 */
#include "defend/AreaSpawner.h"

#include "engine/GameObject.h"
#include "engine/Random.h"

void AreaSpawner::Start() {
    if (!spawner) spawner.emplace(gameObject(), toSpawn);
}

engine::GameObject* AreaSpawner::Spawn(const engine::Template* t, bool wave) {
    if (t != nullptr) toSpawn = t;
    if (toSpawn == nullptr) return nullptr;
    // Spawned before its first frame: the spawner is made on first use.
    if (!spawner) spawner.emplace(gameObject(), toSpawn);
    const engine::Vector3 boxAt = wave ? waveSpawnAreaPosition : normalSpawnAreaPosition;
    // Sizes are full edge lengths: an x of 4 gives offsets from -2 to 2 around the box's centre.
    const engine::Vector3 size = wave ? waveSpawnAreaSize : normalSpawnAreaSize;
    // Drawn x, then y, then z.
    const float dx = engine::Random::Range(-size.x / 2, size.x / 2);
    const float dy = engine::Random::Range(-size.y / 2, size.y / 2);
    const float dz = engine::Random::Range(-size.z / 2, size.z / 2);
    // Only the position of the transform counts, so turning or scaling the object leaves the box
    // as it was.
    const engine::Vector3 at = transform()->position() + boxAt + engine::Vector3{dx, dy, dz};
    engine::GameObject* spawned = spawner->Spawn(*toSpawn, at, spawnParent.get());
    OnSpawn.Raise(spawned);
    return spawned;
}

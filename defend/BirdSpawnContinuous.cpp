/*
 * Runs a loop that waits a random time and then asks the area spawner for a bird. SetSpawning owns
 * that loop through its handle, and Start switches it on after hooking up the listener, so the
 * first bird is already reported to the dispatcher.
 */
#include "defend/BirdSpawnContinuous.h"

#include "core/GameEventDispatcher.h"
#include "defend/AreaSpawner.h"
#include "engine/GameObject.h"
#include "engine/Random.h"

void BirdSpawnContinuous::Start() {
    areaSpawner = GetComponent<AreaSpawner>();
    if (areaSpawner != nullptr)
        spawnHandler_ = areaSpawner->OnSpawn.AddListener(
            [](engine::GameObject* bird) { GameEventDispatcher::BirdSpawn(bird); }, this);
    SetSpawning(true);
}

void BirdSpawnContinuous::OnDestroy() {
    if (areaSpawner != nullptr) areaSpawner->OnSpawn.RemoveListener(spawnHandler_);
}

void BirdSpawnContinuous::SetSpawning(bool on) {
    SpawnLogic::SetSpawning(on);
    // One routine at a time, so switching on twice does not double the births.
    StopRoutine(spawnRoutine_);
    if (on) {
        spawnRoutine_ = StartRoutine(Spawning());
    } else {
        spawnRoutine_ = {};
    }
}

engine::Routine BirdSpawnContinuous::Spawning() {
    while (spawning && enabled()) {
        // Read anew on each pass, so a change applies from the next wait. A divisor of 2 turns the
        // range 0.3 to 1.3 into 0.15 to 0.65 seconds.
        const float divisor = intervalSpawnTimeDivisor;
        co_await engine::WaitForSeconds(
            engine::Random::Range(spawnIntervalRange.x / divisor, spawnIntervalRange.y / divisor));
        if (areaSpawner != nullptr) areaSpawner->Spawn(nullptr, false);
    }
}

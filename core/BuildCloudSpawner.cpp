/*
 * Switching spawning on starts a routine that waits, places a cloud and repeats; switching it off
 * stops that routine.
 */
#include "core/BuildCloudSpawner.h"

#include "core/Pool.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "engine/Transform.h"

void BuildCloudSpawner::SetSpawning(bool on) {
    SpawnLogic::SetSpawning(on);
    // The old routine is stopped in both cases, so switching on twice leaves one running, with a
    // fresh wait.
    StopRoutine(routine_);
    routine_ = on ? StartRoutine(Spawning()) : engine::RoutineHandle{};
}

engine::Routine BuildCloudSpawner::Spawning() {
    while (spawning && enabled()) {
        co_await engine::WaitForSeconds(
            engine::Random::Range(spawnIntervalRange.x, spawnIntervalRange.y));
        if (cloudTemplate == nullptr) continue;
        const engine::Vector3 at =
            transform()->position() +
            engine::Vector3(engine::Random::Range(-halfWidth, halfWidth), 0, 0);
        Pool::Instantiate(*cloudTemplate, at, engine::Quaternion::identity());
    }
}

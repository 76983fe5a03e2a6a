#pragma once

#include "defend/SpawnLogic.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {
class Template;
}

// Brings the power-up cloud now and then while the build phase has its spawners on: after a
// random wait it takes one from the pool at a random point of its row.
class BuildCloudSpawner : public SpawnLogic {
public:
    const engine::Template* cloudTemplate = nullptr;
    // Seconds between clouds, drawn anew each time.
    engine::Vector2 spawnIntervalRange{4, 8};
    // Half the width of the row the clouds come in on.
    float halfWidth = 1;

    void SetSpawning(bool on) override;

private:
    engine::Routine Spawning();

    engine::RoutineHandle routine_;
};

#pragma once

#include "defend/SpawnLogic.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"

class AreaSpawner;

// Spawns its area spawner's bird at random intervals for as long as it is on; it switches itself
// on when it first starts.
class BirdSpawnContinuous : public SpawnLogic {
public:
    engine::Ref<AreaSpawner> areaSpawner;
    engine::Vector2 spawnIntervalRange{0.3f, 1.3f};
    float intervalSpawnTimeDivisor = 1;

    GAME_DESIGN_PARAMS(BirdSpawnContinuous, GD_FIELD(spawnIntervalRange, "GAME", ""));

    void SetSpawning(bool on) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine Spawning();

    engine::RoutineHandle spawnRoutine_;
    engine::HandlerId spawnHandler_ = 0;
};

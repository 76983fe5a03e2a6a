#pragma once

#include <cstdint>

#include "defend/Spawner.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "services/GameDesignParam.h"

class GameState;

// A formation, itself spawned like a bird: it lets out `size` copies of its bird `span` seconds
// apart, all with one random seed so they make the same choices, then goes away. Leaving the
// defend phase takes it away at once.
class SpawnWave : public engine::Component, public ISpawneable {
public:
    const engine::Template* birdTemplate = nullptr;
    int32_t size = 1;
    float span = 1;

    GAME_DESIGN_PARAMS(SpawnWave, GD_FIELD(size, "ENEMIES", ""), GD_FIELD(span, "ENEMIES", ""));

    void Spawn(Spawner& spawner) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Begin();
    engine::Routine Formation();
    void HandleStateChanged(GameState* previous, GameState* current);

    engine::RoutineHandle spawnRoutine_;
    bool started_ = false;
};

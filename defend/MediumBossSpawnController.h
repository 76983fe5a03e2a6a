#pragma once

#include <cstdint>
#include <vector>

#include "defend/SpawnLogic.h"
#include "engine/Ref.h"

class SpawnIntervalDefinition;

// Sends medium bosses to the defend context at a rate that grows over the level's progress,
// from the intervals below it, through the area spawner on its own object.
class MediumBossSpawnController : public SpawnLogic {
public:
    struct SpawnInterval {
        engine::Ref<SpawnIntervalDefinition> definition;
        float counter = 0;
        int32_t spawnCount = 0;
    };
    std::vector<SpawnInterval> spawnIntervals;

    // Births per second at level completion x: none outside [begin, end], else from minFreq at
    // begin to maxFreq at end.
    static float Frequency(const SpawnIntervalDefinition& definition, float x);

    // Each defend phase that switches it on starts from fresh counts, as the main spawner's
    // intervals start each level afresh.
    void SetSpawning(bool on) override;
    void Reset();

protected:
    void Start() override;
    void Update() override;
};

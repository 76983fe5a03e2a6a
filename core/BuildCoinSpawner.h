#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "services/GameDesignParam.h"

class GameState;

namespace engine {
class Template;
}

// Lays rows of coins and gems above the rising tower during the build phase: one row each time it
// has risen by `interspawnDistance`, each place drawn as a coin, a gem or nothing.
class BuildCoinSpawner : public engine::Component {
public:
    static inline float coinRandomWeight = 300;
    static inline float gemRandomWeight = 84;
    static inline float voidRandomWeight = 1000;

    // The places of one row, relative to the row's centre.
    std::vector<engine::Vector3> spawnOffsets;
    float interspawnDistance = 1;
    const engine::Template* coinTemplate = nullptr;
    const engine::Template* gemTemplate = nullptr;

    // Cumulative: a draw below coinProbability is a coin, below gemProbability a gem.
    float coinProbability = 0;
    float gemProbability = 0;
    float lastSpawnHeight = 0;
    bool spawning = false;

    GAME_DESIGN_PARAMS(BuildCoinSpawner, GD_STATIC(coinRandomWeight, "BUILD", ""),
                       GD_STATIC(gemRandomWeight, "BUILD", ""),
                       GD_STATIC(voidRandomWeight, "BUILD", ""));

    // Places one row at lastSpawnHeight + interspawnDistance.
    void SpawnRow();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnStateChanged(GameState* previous, GameState* current);
};

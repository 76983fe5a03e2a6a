#pragma once

#include <cstdint>

#include "core/LevelItem.h"
#include "engine/Component.h"
#include "services/GameDesignParam.h"

namespace engine {
class Template;
}

// One spawn interval's design data, on a child of a spawn controller: where on the level's
// progress (0 = level start, 1 = level end) its birds come, how densely, and in which levels.
class SpawnIntervalDefinition : public engine::Component {
public:
    float begin = 0;
    float end = 1;
    // Births per second at the edges of the tent, and added at its centre.
    float minFreq = 0;
    float maxFreq = 0;
    bool unlimited = false;
    // Births of this interval per level, outside waves.
    int32_t spawnLimit = 0;
    // Levels (1-based) in which it may spawn outside waves; a maxLevel of 0 or less has no bound.
    float minLevel = 1;
    float maxLevel = 0;
    float waveFactor = 1;
    float waveIncrementFactor = 1;
    float initialSpawnFreq = 1;
    float spawnFreqIncrement = 0.05f;
    LevelItem::Type waveArea = LevelItem::Type::None;
    float counterInitialValue = 0;
    // The bird or formation to spawn.
    const engine::Template* spawnTemplate = nullptr;

    GAME_DESIGN_PARAMS(SpawnIntervalDefinition, GD_FIELD(begin, "ENEMIES", ""),
                       GD_FIELD(end, "ENEMIES", ""), GD_FIELD(minFreq, "ENEMIES", ""),
                       GD_FIELD(maxFreq, "ENEMIES", ""), GD_FIELD(unlimited, "ENEMIES", ""),
                       GD_FIELD(spawnLimit, "ENEMIES", ""), GD_FIELD(minLevel, "ENEMIES", ""),
                       GD_FIELD(maxLevel, "ENEMIES", ""), GD_FIELD(waveFactor, "ENEMIES", ""),
                       GD_FIELD(waveIncrementFactor, "ENEMIES", ""),
                       GD_FIELD(initialSpawnFreq, "GAME", ""),
                       GD_FIELD(spawnFreqIncrement, "GAME", ""));
};

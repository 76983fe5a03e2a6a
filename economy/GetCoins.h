#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {
class Template;
}

// A burst of coins or gems popping one after another in a row where currency was earned in the
// world. Pooled; goes back to the pool after its last effect.
class GetCoins : public engine::Component, public IPoolable {
public:
    // The single coin or gem effect, taken from the pool.
    const engine::Template* coinFX = nullptr;
    float spawningWidth = 0.35f;
    // Seconds of scaled time between two effects.
    float coinDelay = 0.025f;
    std::string soundFXName;
    // Offsets of this burst's effects from the burst.
    std::vector<engine::Vector3> coinFXPositions;

    void GiveCoins(int32_t n, const std::string& sound);

    // The offsets of n effects: a row spawningWidth wide, centred, 0.2 above the burst.
    static std::vector<engine::Vector3> RowOffsets(int32_t n, float spawningWidth);

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool /*firstTime*/) override {}
    void PoolOnDestroy() override;

private:
    engine::Routine Burst();
    engine::RoutineHandle burst_;
};

#pragma once

#include <cstdint>

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Math.h"

// Points one local axis of its object along the way it moves, eased over lerpDuration.
class LookWhereMoves : public engine::Component, public IPoolable {
public:
    enum class Direction : int32_t { Forward = 0, Right = 1, Up = 2 };

    float lerpDuration = 0.2f;
    Direction myDirection = Direction::Up;
    engine::Vector3 lastPosition;

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

protected:
    void Start() override;
    void LateUpdate() override;
};

#pragma once

#include <cstdint>
#include <deque>

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// Turns a root to the mean direction of its recent motion, and mirrors its own object upside
// down while that direction points left, so a side view never hangs head down.
class Heading : public engine::Component, public IPoolable {
public:
    // Its own transform when none.
    engine::Ref<engine::Transform> rootTransform;
    std::deque<engine::Vector3> lastPositions;
    int32_t positionsQuantity = 3;
    engine::Vector3 prevPos;

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override {}

protected:
    void Awake() override;
    void LateUpdate() override;
};

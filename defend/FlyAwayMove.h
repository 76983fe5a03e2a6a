#pragma once

#include <optional>

#include "defend/VelocityOverTimeMove.h"
#include "engine/Random.h"

// Leaves up and away at a random climb, keeping the bird's horizontal heading, with a random
// drift in depth from a generator of its own.
class FlyAwayMove : public VelocityOverTimeMove, public IRandomizer {
public:
    engine::Vector2 zVelRndRange{0.4f, 0.7f};
    engine::RandomGenerator random;

    void OnActivated() override;
    void SetSeed(std::optional<int32_t> seed) override;
};

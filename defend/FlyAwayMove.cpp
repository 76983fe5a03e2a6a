/*
 * Sends a bird off upwards at a constant random velocity, keeping its horizontal heading.
 */
#include "defend/FlyAwayMove.h"

#include <cmath>

void FlyAwayMove::OnActivated() {
    // Between 22.5 and 67.5 degrees above the horizontal.
    const float angle = engine::Mathf::PI / 8 + engine::Random::value() * engine::Mathf::PI / 4;
    const float heading = mover != nullptr ? mover->Direction().x : 0.0f;
    const float x = std::cos(angle) * engine::Mathf::Sign(heading);
    const float y = std::sin(angle);
    const auto a = static_cast<float>(random.NextDouble());
    const auto b = static_cast<float>(random.NextDouble());
    // The size comes from a, the sign from b: a range of 2 to 4 with a = 0.25 and b = 0.3 gives
    // -2.5.
    const float z =
        (zVelRndRange.x + (zVelRndRange.y - zVelRndRange.x) * a) * engine::Mathf::Sign(b - 0.5f);
    // Equal ends leave one possible value, set before the base activation runs.
    velX.range = {x, x};
    velY.range = {y, y};
    velZ.range = {z, z};
    VelocityOverTimeMove::OnActivated();
}

// Governs the depth draws only; the angle comes from the shared generator.
void FlyAwayMove::SetSeed(std::optional<int32_t> seed) {
    random = seed.has_value() ? engine::RandomGenerator(*seed) : engine::RandomGenerator();
}

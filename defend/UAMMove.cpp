/*
 * Steps along a direction at a speed that the acceleration changes first, so each step uses the
 * new speed.
 */
#include "defend/UAMMove.h"

#include <cmath>

void UAMMove::OnActivated() {
    direction = direction.normalized();
    velocity = initialVelocity;
    if (autoAdjustDirX) {
        const float x = std::fabs(direction.x);
        // At x = -3 a horizontal part of -0.6 becomes 0.6.
        direction.x = Position().x < 0 ? x : -x;
    }
}

engine::Vector3 UAMMove::Move(const engine::Transform& /*moved*/, float deltaTime,
                              float /*blending*/) {
    velocity += acceleration * deltaTime;
    return direction * velocity * deltaTime;
}

/*
 * Adds speed times frame time to a running angle, so changing the speed never makes the position
 * jump along its circle.
 */
#include "defend/SimpleRotation.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"

void SimpleRotation::LateUpdate() {
    angle += rotationSpeed * engine::Time::deltaTime();
    transform()->SetLocalPosition({radius * std::cos(angle), radius * std::sin(angle), 0});
}

/*
 * Moves an object after its target as a damped spring, updating velocity and then position in each
 * fixed step.
 */
#include "defend/SpitterSection.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

void SpitterSection::FixedUpdate() {
    if (targetTransform == nullptr) return;
    const float dt = engine::Time::fixedDeltaTime();
    const engine::Vector3 d = targetTransform->position() - transform()->position();
    // A springDampingDist of 0 or less gives a reach of 1, so the damping weight is 0.1
    // everywhere.
    const float reach = springDampingDist > 0 ? d.magnitude() / springDampingDist : 1;
    const float w = engine::Mathf::Lerp(1, 0.1f, reach);
    velocity += (d * springStiffness - velocity * springDamping * w) * dt;
    transform()->SetPosition(transform()->position() + velocity * dt);
}

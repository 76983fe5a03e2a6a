/*
 * Moves by the fraction speed * dt of the remaining distance: speed 5 covers a tenth in 0.02 s.
 */
#include "core/SmoothFollow.h"

#include "engine/Math.h"
#include "engine/Time.h"

void SmoothFollow::Update() {
    if (!target) return;
    const float dt = unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    const engine::Vector3 position = transform()->position();
    transform()->SetPosition(position +
                             (target->position() - position) * engine::Mathf::Clamp01(speed * dt));
}

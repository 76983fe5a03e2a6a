/*
 * Plans a hop, then glides along it in a straight line until its duration is over, and plans the
 * next from wherever the object is.
 */
#include "defend/LateralMove.h"

#include "engine/Random.h"
#include "engine/Transform.h"

void LateralMove::PlanHop(engine::Vector3 position) {
    if (!initialized) {
        initialized = true;
        dir = position.x < 0 ? 1.0f : -1.0f;
        starterPosition = position;
    }
    iniPos = position;
    current.x = position.x +
                dir * engine::Random::Range(horizontalAmplitudeRange.x, horizontalAmplitudeRange.y);
    // Aims across the starting height: started at 0 and now at -1.5, the sign is 1 and the target
    // lies 1 to 2 above 0.
    current.y = starterPosition.y +
                engine::Random::Range(verticalAmplitudeRange.x, verticalAmplitudeRange.y) *
                    engine::Mathf::Sign(starterPosition.y - position.y);
    // A stopped move (no speed) plans again every frame and stays put.
    duration = Ratio(engine::Vector3::Distance(position, current), speed * SpeedFactor());
    timer = 0;
}

engine::Vector3 LateralMove::Move(const engine::Transform& moved, float deltaTime,
                                  float /*blending*/) {
    const engine::Vector3 position = moved.position();
    // The planning frame itself does not move the object.
    if (timer >= duration) {
        PlanHop(position);
        return engine::Vector3::zero();
    }
    timer += deltaTime;
    return iniPos + (current - iniPos) * engine::Mathf::Clamp01(timer / duration) - position;
}

/*
 * Waits, then moves the object along a curve between two local positions.
 */
#include "economy/PriceOrigin.h"

#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/Transform.h"

engine::Routine PriceOrigin::Move() {
    co_await engine::WaitForSeconds(moveDelay);
    t = 0;
    transform()->SetLocalPosition(moveFrom);
    // With a moveTime of 0 the loop is skipped, avoiding the division.
    while (t < moveTime) {
        t += engine::Time::deltaTime();
        const float u = engine::Mathf::Clamp01(moveCurve.Evaluate(t / moveTime));
        transform()->SetLocalPosition(moveFrom + (moveTo - moveFrom) * u);
        co_await engine::NextFrame{};
    }
    transform()->SetLocalPosition(moveTo);
}

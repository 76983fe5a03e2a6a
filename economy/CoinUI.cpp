/*
 * Moves a coin along three legs, one Update at a time: straight to the circle, around it, then
 * straight to the destination. Setup fixes the points and has to run before the first Update.
 * inDone and rotateDone mark the finished legs, and a leg that ends lets the next one start in the
 * same frame. On arrival the amount goes to the coins counter and the object is destroyed.
 */
#include "economy/CoinUI.h"

#include <cmath>

#include "economy/CurrencyUI.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ui/GeneralUI.h"

namespace {

constexpr float PI = 3.14159265f;
// Close enough to a target to call it reached, in canvas units.
constexpr float ARRIVED = 10;
constexpr float NEAR_EXIT = 40;

} // namespace

void CoinUI::Setup(int32_t coins, engine::Vector3 start, engine::Vector3 end, engine::Vector3 pivot,
                   float radius, bool clockWise) {
    amount = coins;
    origin = start;
    destination = end;
    pivotPoint = pivot;
    // The two flags are opposite because the exit tangent is computed from the destination back to
    // the circle; with equal flags the coin would leave against its spin.
    enterPoint = CalculateTangentPoints(origin, pivotPoint, radius, !clockWise);
    exitPoint = CalculateTangentPoints(destination, pivotPoint, radius, clockWise);
    if (clockWise) rotateDir = -1;
    transform()->SetPosition(origin);
}

// alpha is the angle at the outer point between the centre and the tangent. From (0, 0) to a
// circle of radius 5 at (10, 0) it is 30 degrees: true gives (7.5, -4.33), false gives (7.5,
// 4.33).
engine::Vector3 CoinUI::CalculateTangentPoints(engine::Vector3 outerPoint,
                                               engine::Vector3 circunferenceCenter, float radius,
                                               bool clockWise) {
    const engine::Vector3 c = circunferenceCenter;
    const engine::Vector3 d = c - outerPoint;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // An outer point on or inside the circle has no tangent: it touches straight towards it.
    const float alpha = std::asin(std::fmin(1.0f, radius / std::fmax(distance, radius)));
    const float beta = std::atan2(d.y, d.x);
    if (clockWise) {
        return {c.x + radius * std::sin(beta - alpha), c.y - radius * std::cos(beta - alpha), c.z};
    }
    return {c.x - radius * std::sin(beta + alpha), c.y + radius * std::cos(beta + alpha), c.z};
}

engine::Vector3 CoinUI::RotatePointAroundPivot(engine::Vector3 point, engine::Vector3 pivot,
                                               engine::Quaternion rotation) {
    return pivot + rotation * (point - pivot);
}

void CoinUI::Update() {
    const float step = speed * engine::Time::deltaTime();
    engine::Transform* t = transform();
    if (!inDone) {
        t->SetPosition(engine::Vector3::MoveTowards(t->position(), enterPoint, step));
        if (engine::Vector3::Distance(t->position(), enterPoint) >= ARRIVED) return;
        inDone = true;
    }
    if (!rotateDone) {
        // In degrees, whatever the radius: at 1600 units a second and 60 frames a second, 26.7 /
        // PI is about 8.5 a frame, so a whole turn takes some 0.7 seconds.
        const float turn = step / PI;
        angle += turn;
        t->SetPosition(RotatePointAroundPivot(
            t->position(), pivotPoint,
            engine::Quaternion::Euler(0, 0, turn * static_cast<float>(rotateDir))));
        // Only after a whole turn: the coin may pass the exit point before that.
        if (engine::Vector3::Distance(t->position(), exitPoint) < NEAR_EXIT && angle > 360)
            rotateDone = true;
        if (!rotateDone) return;
    }
    t->SetPosition(engine::Vector3::MoveTowards(t->position(), destination, step));
    if (engine::Vector3::Distance(t->position(), destination) >= ARRIVED) return;
    if (amount > 0) {
        if (GeneralUI* hud = GeneralUI::Instance(); hud != nullptr && hud->coinsUI != nullptr)
            hud->coinsUI->UpdateCurrency(amount);
    }
    engine::Destroy(gameObject());
    // Counted once: the object stays until the end of the frame.
    amount = 0;
}

void CoinUI::PoolOnDestroy() {
    // Setup leaves these three alone, so without the reset a reused coin would skip its first
    // legs.
    inDone = false;
    rotateDone = false;
    angle = 0;
}

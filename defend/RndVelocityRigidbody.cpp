/*
 * Sets a random velocity on the first physics step and again after each interval. Setup waits for
 * that first step, and a generator that already exists is kept, so its sequence goes on instead of
 * starting over.
 */
#include "defend/RndVelocityRigidbody.h"

#include "core/GameManager.h"
#include "core/Tower.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

void RndVelocityRigidbody::FixedUpdate() {
    if (!initialized) {
        initialized = true;
        if (generator_ == nullptr) {
            if (useSeed) {
                GameManager* manager = GameManager::Instance();
                Tower* tower = manager != nullptr ? manager->tower.get() : nullptr;
                // Without a manager or a tower the seed is 0, so the sequence is still repeatable.
                generator_ = std::make_unique<engine::RandomGenerator>(
                    tower != nullptr ? tower->Height() : 0);
            } else {
                generator_ = std::make_unique<engine::RandomGenerator>();
            }
        }
        if (myRigidbody == nullptr) myRigidbody = GetComponent<engine::Rigidbody>();
        ChangeVelocity();
    }
    timer += engine::Time::fixedDeltaTime();
    if (timer >= changeVelInterval) {
        // Subtracting keeps the remainder, so the intervals do not drift: 0.31 with an interval of
        // 0.3 leaves 0.01.
        timer -= changeVelInterval;
        ChangeVelocity();
    }
}

void RndVelocityRigidbody::ChangeVelocity() {
    // Magnitude then sign, axis by axis: six draws in a fixed order.
    auto component = [this](float range, float base) {
        // With range 1 and base 0, draws of 0.4 and 0.7 give 0.4, and 0.4 and 0.2 give -0.4.
        double m = generator_->NextDouble();
        double s = generator_->NextDouble();
        return range * static_cast<float>(m) * (s >= 0.5 ? 1.0f : -1.0f) + base;
    };
    float x = component(rndRange.x, baseVelocity.x);
    float y = component(rndRange.y, baseVelocity.y);
    float z = component(rndRange.z, baseVelocity.z);
    if (myRigidbody != nullptr) myRigidbody->SetVelocity({x, y, z});
}

/*
 * Carries an object in a straight line at the velocity its body had at pool start, adding the
 * jitter only as the transform is placed, so that it never accumulates into drift.
 */
#include "defend/NoisyULMRigidbody.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"

void NoisyULMRigidbody::Awake() { rb = GetComponent<engine::Rigidbody>(); }

void NoisyULMRigidbody::PoolStart(bool /*firstTime*/) {
    t = 0;
    noiseRadius = initialNoiseRadius;
    noise = engine::Vector3{};
    position = transform()->position();
    if (rb != nullptr) {
        // Taken before the body goes kinematic, since from then on Update does the moving.
        velocity = rb->velocity();
        rb->SetIsKinematic(true);
    }
}

void NoisyULMRigidbody::PoolOnDestroy() {
    if (rb == nullptr) return;
    rb->SetVelocity(engine::Vector3{});
    rb->SetIsKinematic(false);
}

void NoisyULMRigidbody::Update() {
    float dt = engine::Time::deltaTime();
    t += dt;
    noiseRadius += noiseRadiusIncrementSpeed * dt;
    if (t > noisePeriod) {
        // Keeps the overshoot, so that late frames do not stretch the rhythm.
        t -= noisePeriod;
        float a = engine::Random::Range(0.0f, 2 * engine::Mathf::PI);
        float r = engine::Random::Range(0.0f, noiseRadius);
        noise = {r * std::cos(a), r * std::sin(a), 0};
    }
    position = position + velocity * dt;
    transform()->SetPosition(position + noise);
}

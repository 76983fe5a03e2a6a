#pragma once

#include "core/Pool.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Rigidbody.h"
#include "services/GameDesignParam.h"

// Straight uniform motion with a jitter whose radius grows with time. It owns its body's motion
// while it runs, keeping the body kinematic until the object goes back to the pool.
class NoisyULMRigidbody : public engine::Component, public IPoolable {
public:
    float noisePeriod = 0.25f;
    float initialNoiseRadius = 0.25f;
    // Per second.
    float noiseRadiusIncrementSpeed = 1;
    float noiseRadius = 0;
    engine::Ref<engine::Rigidbody> rb;
    engine::Vector3 position;
    engine::Vector3 velocity;
    engine::Vector3 noise;
    float t = 0;

    GAME_DESIGN_PARAMS(NoisyULMRigidbody, GD_FIELD(noisePeriod, "ENEMIES", ""),
                       GD_FIELD(initialNoiseRadius, "ENEMIES", ""),
                       GD_FIELD(noiseRadiusIncrementSpeed, "ENEMIES", ""));

    void PoolAwake(bool /*firstTime*/) override {}
    void PoolStart(bool firstTime) override;
    void PoolOnDestroy() override;

protected:
    void Awake() override;
    void Update() override;
};

#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Rigidbody.h"

// Gives its body a random velocity around a base one, drawn afresh at intervals. Seeded with the
// tower's height, so objects made at the same height move alike.
class RndVelocityRigidbody : public engine::Component {
public:
    bool useSeed = true;
    engine::Vector3 rndRange{1, 1, 1};
    float changeVelInterval = 0.3f;
    engine::Vector3 baseVelocity;
    float timer = 0;
    bool initialized = false;
    engine::Ref<engine::Rigidbody> myRigidbody;

protected:
    void FixedUpdate() override;

private:
    void ChangeVelocity();

    // Kept across reuses of the object.
    std::unique_ptr<engine::RandomGenerator> generator_;
};

#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// A trailing section of the spitter: a spring pulls it after its target, damped fully at the
// target and a tenth as much at `springDampingDist` or farther, so it swings loosely when far.
class SpitterSection : public engine::Component {
public:
    engine::Ref<engine::Transform> targetTransform;
    float springStiffness = 160;
    float springDamping = 120;
    float springDampingDist = 1;
    engine::Vector3 velocity;

protected:
    void FixedUpdate() override;
};

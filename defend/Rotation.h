#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

// A steady spin.
class Rotation : public engine::Component {
public:
    // Degrees per second per axis.
    engine::Vector3 rotationVelocity;

protected:
    void Update() override;
};

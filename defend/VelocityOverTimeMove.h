#pragma once

#include "defend/Mover.h"
#include "defend/VelocityCurve.h"

// A velocity per axis that follows its curve over a duration; the run goes faster at higher
// difficulty and waits while the mover still blends in the previous velocity.
class VelocityOverTimeMove : public BaseMove {
public:
    float duration = 1;
    VelocityCurve velX, velY, velZ;
    float timer = 0;
    // The last velocity, for drawing in the editor.
    engine::Vector3 debugVelocity;

    using BaseMove::Move;
    engine::Vector3 Move(const engine::Transform& moved, float deltaTime, float blending) override;
    void OnActivated() override { timer = 0; }
};

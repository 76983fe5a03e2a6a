#pragma once

#include "defend/Mover.h"

// Uniformly accelerated motion along a direction; the mover's speed plays no part.
class UAMMove : public BaseMove {
public:
    float initialVelocity = 0;
    float acceleration = 0;
    engine::Vector3 direction;
    // Aims the horizontal part at the middle of the screen.
    bool autoAdjustDirX = false;
    float velocity = 0;

    using BaseMove::Move;
    engine::Vector3 Move(const engine::Transform& moved, float deltaTime, float blending) override;
    void OnActivated() override;
    void SetDirection(engine::Vector3 value) { direction = value.normalized(); }
};

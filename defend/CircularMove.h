#pragma once

#include "defend/Mover.h"

// An arc that starts on the circle and first goes down: the centre lies `radius` to the right of
// the start (counter-clockwise) or to the left (clockwise).
class CircularMove : public BaseMove, public ITargetableMove {
public:
    float radius = 1;
    bool clockwise = false;
    // The arc's length in half turns.
    float anglePiMultiplier = 2;
    float speedMultiplier = 1;
    float rotSpeed = 1;
    float angle = 0;
    engine::Vector3 initPos, prevPos, currPos;

    using BaseMove::Move;
    engine::Vector3 Move(const engine::Transform& moved, float deltaTime, float blending) override;
    void OnActivated() override;
    void SetTargetPosition(engine::Vector3 /*position*/) override {}
    bool TargetReached() override { return angle >= anglePiMultiplier * engine::Mathf::PI; }
};

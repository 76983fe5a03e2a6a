#pragma once

#include "defend/Mover.h"
#include "services/GameDesignParam.h"

// Crosses the screen in hops toward the far side, alternating above and below the height it
// started at.
class LateralMove : public BaseMove {
public:
    engine::Vector2 verticalAmplitudeRange{1, 2};
    engine::Vector2 horizontalAmplitudeRange{2, 4};
    float speed = 1;
    // The side and the starting height are taken once, for the object's whole life.
    bool initialized = false;
    engine::Vector3 current, starterPosition, iniPos;
    float dir = 1;
    float duration = 0;
    float timer = 0;

    GAME_DESIGN_PARAMS(LateralMove, GD_FIELD(speed, "ENEMIES", ""));

    using BaseMove::Move;
    engine::Vector3 Move(const engine::Transform& moved, float deltaTime, float blending) override;

private:
    void PlanHop(engine::Vector3 position);
};

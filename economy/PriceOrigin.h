#pragma once

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"

// Slides its object once, from one local position to another, once it is shown.
class PriceOrigin : public engine::Component {
public:
    float moveDelay = 0;
    engine::Vector3 moveFrom = engine::Vector3::zero();
    engine::Vector3 moveTo = engine::Vector3::zero();
    float moveTime = 1;
    // Flat at both ends: 3u^2 - 2u^3.
    engine::AnimationCurve moveCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float t = 0;

protected:
    void Start() override { StartRoutine(Move()); }

private:
    engine::Routine Move();
};

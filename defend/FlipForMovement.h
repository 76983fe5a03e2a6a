#pragma once

#include "defend/Flippable.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

// Turns the character's Flippable the way it moves horizontally; standing still keeps the facing.
class FlipForMovement : public engine::Component {
public:
    engine::Ref<Flippable> flippable;
    engine::Vector3 lastPos;

protected:
    void OnEnable() override;
    void LateUpdate() override;
};

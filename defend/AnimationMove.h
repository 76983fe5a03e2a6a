#pragma once

#include <string>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class Flippable;

// Feeds the sign of the movement on each axis to the animator's floats, and turns the character
// the way it moves.
class AnimationMove : public engine::Component {
public:
    bool IncludeDirection = true;
    bool UseWorldPosition = true;
    std::string upMove = "upMove";
    std::string rightMove = "rightMove";
    std::string forwardMove = "forwardMove";
    engine::Vector3 lastPosition;
    engine::Vector3 direction;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    engine::Vector3 Position() const;
    void FindParts();

    engine::Ref<engine::Animator> animator_;
    engine::Ref<Flippable> flippable_;
    bool found_ = false;
};

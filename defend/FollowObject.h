#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

// Keeps its object on another one plus a fixed displacement, while that one exists and is active.
class FollowObject : public engine::Component {
public:
    engine::Ref<engine::GameObject> toFollow;
    engine::Vector3 displacement;

protected:
    void Update() override;
};

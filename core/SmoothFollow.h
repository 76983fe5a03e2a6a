#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// Closes a fraction of the distance to its target each frame, so it eases in and never
// overshoots.
class SmoothFollow : public engine::Component {
public:
    bool unscaledTime = false;
    float speed = 1;
    engine::Ref<engine::Transform> target;

    void SetTarget(engine::Transform* value) { target = value; }
    engine::Transform* GetTarget() const { return target.get(); }
    void SetSpeed(float value) { speed = value; }
    float GetSpeed() const { return speed; }

protected:
    void Update() override;
};

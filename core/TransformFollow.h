#pragma once

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// Eases to its target's position along `Curve` over `InterpolationTime`, starting the ease
// again from where it stands whenever the target moves. Runs after every per-frame step so it
// sees the target's final position for the frame.
class TransformFollow : public engine::Component {
public:
    float InterpolationTime = 0.3f;
    engine::Ref<engine::Transform> Target;
    engine::AnimationCurve Curve = engine::AnimationCurve::Default();

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    float timer_ = 0;
    engine::Vector3 initialPosition_;
    engine::Vector3 lastTargetPosition_;
};

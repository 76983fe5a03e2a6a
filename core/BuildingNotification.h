#pragma once

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"

// A notice that removes itself when its own animation says it is done.
class BuildingNotification : public engine::Component {
public:
    void AnimationReady();
};

// A notice that glides from one local place to another and goes when the glide is over.
class GenieBuildingNotification : public engine::Component {
public:
    engine::Vector3 from;
    engine::Vector3 to;
    engine::AnimationCurve interpolationCurve = engine::AnimationCurve::Default();
    float interpolationTime = 2;

protected:
    void Start() override;
};

#pragma once

#include <cstdint>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "services/GameDesignParam.h"

// The build phase's scene data.
class BuildReferences : public engine::Component {
public:
    // Root of the phase: its spawners go on and off with the phase, and the build effects are
    // parented to it.
    engine::Ref<engine::Transform> context;
    // The camera's target while building, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float stateBeginDelay = 2;
    float cameraZoom = 0;
    // The timer waits until the tower has this many floors.
    int32_t minSections = 4;
    int32_t levelHeight = 200;
    int32_t roundsPerLevel = 4;
    float cameraSpringStiffness = 64;
    float cameraSpringDamping = 8;
    float cameraSpringLength = 8;
    float cadenceMeasureTime = 1;
    // The build zoom: widest pull-back, the cadence (floors a second) that reaches it, the zoom by
    // cadence and the widest zoom by the tower's progress through its level.
    float maxZoom = 200;
    float maxCadence = 100;
    engine::AnimationCurve zoomCurve = engine::AnimationCurve::Default();
    engine::AnimationCurve maxZoomCurve = engine::AnimationCurve::Default();
    // The shake of every floor.
    engine::Vector3 cameraShakeAmp;
    engine::Vector3 cameraShakeFreq;
    engine::Vector3 cameraShakeDecay;
    // The effect at a builder for each floor, and at the build context.
    const engine::Template* avatarBuildFx = nullptr;
    const engine::Template* towerBuildFx = nullptr;

    GAME_DESIGN_PARAMS(BuildReferences, GD_FIELD(minSections, "BUILD", ""),
                       GD_FIELD(levelHeight, "BUILD", ""), GD_FIELD(roundsPerLevel, "BUILD", ""),
                       GD_FIELD(cameraSpringStiffness, "BUILD", ""),
                       GD_FIELD(cameraSpringDamping, "BUILD", ""),
                       GD_FIELD(cameraSpringLength, "BUILD", ""),
                       GD_FIELD(cadenceMeasureTime, "BUILD", ""), GD_FIELD(maxZoom, "BUILD", ""),
                       GD_FIELD(maxCadence, "BUILD", ""));
};

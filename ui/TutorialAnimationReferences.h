#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "ui/ColorOverride.h"

// The tutorial intro animation's scene data.
class TutorialAnimationReferences : public engine::Component {
public:
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
    // The ground's colour, which the colour theme fades.
    engine::Ref<ColorOverride> groundColor;
};

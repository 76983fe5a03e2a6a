#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "ui/ColorOverride.h"

// The tutorial intro animation's scene data.
// Not built yet: only the camera point and zoom; the animation, screen and ground colour come
// with the intro cut-scene.
class TutorialAnimationReferences : public engine::Component {
public:
    // Where the camera goes for this visit, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
    // The ground's colour, which the colour theme fades.
    engine::Ref<ColorOverride> groundColor;
};

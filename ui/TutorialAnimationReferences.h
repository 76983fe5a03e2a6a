#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "ui/ColorOverride.h"

namespace engine {
class Template;
} // namespace engine

// The intro cut-scene's scene data.
class TutorialAnimationReferences : public engine::Component {
public:
    // Where the camera stands during the intro, and its zoom.
    engine::Ref<engine::Transform> cameraReference;
    float cameraZoom = 0;
    // The intro animation: a scene object with an animator, made under this holder.
    const engine::Template* introAnimationTemplate = nullptr;
    // The screen shown during the intro.
    const engine::Template* tutorialScreen = nullptr;
    // The ground's colour, which the colour theme fades.
    engine::Ref<ColorOverride> groundColorOverride;
};

#pragma once

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class CanvasGroup;
}

// Fades a label along a curve, starting over whenever its object is enabled.
class UITextAlphaEffect final : public engine::Component {
public:
    float time = 1;
    engine::AnimationCurve alphaCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float t = 0;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    void Alpha();

protected:
    void Awake() override;
    void OnEnable() override { Alpha(); }

private:
    engine::Routine Fade();
    engine::RoutineHandle fading_;
};

#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class RectTransform;
}

// Slides a HUD panel out of view a few seconds after it was shown, in scaled time. A slide that
// reverses one under way takes the full duration less the time already run.
class Hider final : public engine::Component {
public:
    engine::Vector3 hidePosition{-512, 0, 0};
    float timeToHide = 3;
    float movingDuration = 1;
    bool alwaysVisible = false;
    engine::Vector3 from, to;
    float t = 0;
    float movingTime = 0;
    bool dontHide = false;
    float hidingTimer = 0;
    bool showing = false;
    bool hiding = false;

    // `pin` keeps it shown until a Hide that overrides.
    void Show(bool pin);
    void Hide(bool overrideDontHide);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void SlideTo(engine::Vector3 target);
    engine::Routine Slide();

    engine::Ref<engine::RectTransform> rect_;
    engine::RoutineHandle slide_;
};

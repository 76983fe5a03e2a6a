#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// Bobs its target up and down on a sine, in real time, so it goes on while the game is paused.
class Levitation : public engine::Component {
public:
    // Its own transform when none.
    engine::Ref<engine::Transform> target;
    float minAmp = 1;
    float maxAmp = 1;
    float minFreq = 1;
    float maxFreq = 1;
    // Start at a random phase.
    bool randomInit = false;
    // The target is an interface element: its anchored position bobs.
    bool uiMode = false;
    float amp = 0;
    float freq = 0;
    float t = 0;
    engine::Vector3 origin;

protected:
    void Awake() override;
    void Update() override;

private:
    void SetPosition(engine::Vector3 position);
};

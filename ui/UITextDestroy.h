#pragma once

#include "engine/Component.h"

// Sends its label back to the pool `time` seconds (real time) after each enable.
class UITextDestroy final : public engine::Component {
public:
    float time = 1;
    float t = 0;

protected:
    void OnEnable() override { t = 0; }
    void Update() override;
};

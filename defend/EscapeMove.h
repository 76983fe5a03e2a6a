#pragma once

#include "defend/VelocityOverTimeMove.h"

// A velocity over time whose horizontal sense turns on the right of the screen, so a bird leaves
// by the nearer side.
class EscapeMove : public VelocityOverTimeMove {
public:
    // Only for drawing the path in the editor.
    engine::Vector3 lastPos;

    void OnActivated() override;
};

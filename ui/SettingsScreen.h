#pragma once

#include "ui/SimpleScreenCanvas.h"

// The settings page: it quiets the genie before it comes in.
class SettingsScreen : public SimpleScreenCanvas {
protected:
    void OnEnter(engine::Vector2 transitionDir) override;
};

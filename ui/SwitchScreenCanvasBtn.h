#pragma once

#include "engine/Component.h"

namespace engine {
class Template;
}

// A button that pushes a screen, or during a run pauses the game with that screen.
class SwitchScreenCanvasBtn final : public engine::Component {
public:
    const engine::Template* screen = nullptr;
    bool pauseGame = false;

    void OnClick();

protected:
    void Start() override;
};

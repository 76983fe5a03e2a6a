#pragma once

#include "engine/Component.h"

namespace engine {
class Template;
}

// A main-menu button that pushes a screen; it does nothing unless the main menu is the current
// screen and no switch is under way, so a quick second tap is lost.
class SwitchScreenCanvasBtnInMain final : public engine::Component {
public:
    const engine::Template* screen = nullptr;
    const engine::Template* mainScreenPrefab = nullptr;
    bool pauseGame = false;

    // Not built yet: locking the genie's jars for 0.2 s after the tap, so it cannot open one.
    void OnClick();

protected:
    void Start() override;
};

#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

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

    // Also locks the genie's jars for a moment, so the same tap cannot open one.
    void OnClick();

protected:
    void Start() override;

private:
    static constexpr float jarsLockSeconds = 0.2f;
    engine::Routine LockJarsForAMoment();
};

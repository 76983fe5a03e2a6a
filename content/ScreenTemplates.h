#pragma once

#include "engine/Component.h"

namespace engine {
class Template;
}

// The screen templates the game core pushes, as the interface layer made them.
struct InterfaceTemplates {
    // Stands for the main menu between runs and the pause page during one.
    const engine::Template* mainScreen = nullptr;
    const engine::Template* gameplayScreen = nullptr;
    const engine::Template* pauseScreen = nullptr;
    // The screen over the fusion platform.
    const engine::Template* fusionScreen = nullptr;
};

// Builds the interface layer into the scene being built: the UI camera, the main canvas with the
// widget factory, its screen and HUD layers, the HUD itself and the world overlay; registers the
// screen and widget templates. Laid out for the portrait window.
InterfaceTemplates BuildInterface();

// The daily gift's claim screen: what the gift holds, and its claim and close buttons.
const engine::Template* RegisterDailyGiftScreen();

// The curtain's look: its canvas group follows the animator's closing and opening states, as an
// animation clip would.
class CurtainLook final : public engine::Component {
protected:
    void LateUpdate() override;
};

// The help button's dialog on the options tab.
class HelpDialogButton final : public engine::Component {
public:
    static constexpr const char* HELP_TEXT = "HELP_TEXT";
    void OnClick();
};

// The pause page's resume button.
class ResumeButton final : public engine::Component {
public:
    void OnClick();
    // Resumes the paused run through the countdown; nothing during a screen transition.
    static void Resume();
};

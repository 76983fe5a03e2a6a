#pragma once

#include "engine/Component.h"

// The pause page's quit to the menu: after a confirmation the run ends and the scene reloads.
class RestartButton : public engine::Component {
public:
    static constexpr const char* QUIT_TO_MENU = "QUIT_TO_MENU";

    // Bound to the button.
    void OnRestart();
};

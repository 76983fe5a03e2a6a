#pragma once

#include <functional>

#include "engine/Component.h"
#include "ui/BackKeyHold.h"

class SimpleScreenCanvas;

// Gives a screen whose back key does something other than leave it (the HUD's back button leaves
// a screen) the device back key while the screen has the focus. Presses during a screen
// transition or under a dialog are ignored, as the back button ignores them.
class ScreenBackKey final : public engine::Component {
public:
    std::function<void()> onBack;

    // Binds the key to `screen`'s focus.
    void Bind(SimpleScreenCanvas& screen);
    void Take();
    void Release() { hold_.Release(); }

protected:
    void OnDestroy() override { Release(); }

private:
    void OnBack();

    BackKeyHold hold_;
};

#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Button;
}

// The HUD's back button. While its part of the HUD is shown it owns the device back key, and
// gives the key back to whoever had it when the part hides.
class BackButton final : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    std::function<void()> previousAction;

    // The tap and the back key end here; ignored while the screen is locked.
    void OnBack();
    void ForceBack();

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine WaitForServices();
    void OnShow(engine::Vector2 direction);
    void OnHide(engine::Vector2 direction);
    void OnBackKey();
    std::function<void()> OwnAction();
};

#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class CanvasGroup;
}

// Fades a screen's content out while a dialog covers the screen and back in when it goes; bound
// to the screen's onShow and onHide. Leaves the exit animation alone.
class UIScreenAlphaHider final : public engine::Component {
public:
    bool isVisible = false;
    engine::Ref<engine::CanvasGroup> cg;
    float duration = 0.35f;
    bool fadeOut = false;

    void OnShow(bool fromEnter);
    void OnHide(bool toExit);

protected:
    void Awake() override;
    void Update() override;
};

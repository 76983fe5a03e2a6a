#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class CanvasGroup;
class Text;
} // namespace engine

class UIObjectTransitionController;

// A question with a yes and a no button, over the current screen, for the choice between the
// pending reward jar and the one just earned.
class ChooseRewardScreen : public engine::Component {
public:
    using Action = std::function<void()>;

    std::vector<engine::Ref<UIObjectTransitionController>> transitionElements;
    // Unscaled seconds, so the question comes and goes while the game is paused.
    float transitionDuration = 0.4f;
    engine::Ref<engine::Text> dialog;
    Action yes = [] {};
    Action no = [] {};
    engine::Ref<engine::CanvasGroup> cg;

    void ShowDialog(const std::string& text, Action yesPressed, Action noPressed);
    void HideDialog();
    void PressedYes();
    void PressedNo();

    // The screen holds at most one screen lock of its own, while it comes in or goes.
    bool HoldsLock() const { return lockHeld_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Enter();
    engine::Routine Leave();
    void Lock();
    void Unlock();

    bool lockHeld_ = false;
};

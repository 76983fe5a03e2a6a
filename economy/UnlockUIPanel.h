#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
class GameObject;
class Text;
} // namespace engine
class UIObjectTransitionController;

// The unlock screen's panel: a part shown while the gem is still to be broken, and a part with
// the button that ends the unlock, shown once the player may go on.
class UnlockUIPanel : public engine::Component {
public:
    static constexpr const char* flashHash = "Flash";

    engine::Ref<engine::Text> buttonText;
    // Carries a transition controller that brings it in and takes it out.
    engine::Ref<engine::GameObject> preUnlockUI;
    engine::Ref<engine::GameObject> postUnlockUI;
    // Optional.
    engine::Ref<engine::Animator> flashAnimator;

    // true plays the pre-unlock part's entering transition, false its exiting one.
    void SetPreUnlockUI(bool value);
    void SetPostUnlockUI(bool value);
    // Nothing without a flash animator.
    void Flash();

protected:
    void Start() override;

private:
    UIObjectTransitionController* PreUnlockTransition() const;
};

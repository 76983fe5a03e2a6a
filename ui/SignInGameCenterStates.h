#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
}

// Shows the sign-in or the sign-out face of the game services while enabled.
class SignInGameCenterStates final : public engine::Component {
public:
    engine::Ref<engine::GameObject> signInRoot;
    engine::Ref<engine::GameObject> signOutRoot;

    void OnClickSignIn();
    void OnClickSignOut();
    void UpdateButtons();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

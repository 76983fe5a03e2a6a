#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
}

// Logs in to the social network when logged out and out when logged in; shows which it will do.
class FacebookLoginButton final : public engine::Component {
public:
    engine::Ref<engine::GameObject> login;
    engine::Ref<engine::GameObject> logout;

    void OnClick();
    void UpdateButton();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine WaitForServices();
    bool subscribed_ = false;
};

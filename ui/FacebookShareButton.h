#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
}

// Asks for the social network's publishing permission; shows whether it is granted.
class FacebookShareButton final : public engine::Component {
public:
    engine::Ref<engine::GameObject> logInRoot;
    engine::Ref<engine::GameObject> logOutRoot;

    void OnClickLogin();
    void OnClickLogout() {}
    void UpdateButtons();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine WaitForServices();
};

#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
}

// Signs in to the game services or out of them; shows which it will do.
class GameServicesButton final : public engine::Component {
public:
    engine::Ref<engine::GameObject> login;
    engine::Ref<engine::GameObject> logout;

    void OnClick();
    void UpdateButton();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine WaitForServices();
};

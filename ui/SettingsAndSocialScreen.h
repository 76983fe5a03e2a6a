#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class CanvasGroup;
}
class GameState;

// A panel shown only during the opening state: visible and taking touches then, see-through
// and letting touches pass otherwise. Its interactivity is left as it is.
class SettingsAndSocialScreen final : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> cg;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnStateChanged(GameState* prevState, GameState* currState);
};

#pragma once

#include "engine/Component.h"

namespace engine {
class Template;
}

// A button that pauses a run and opens its own page instead of the pause page; outside a run it
// only opens the page. Does nothing while the game is paused.
class PauseAndGoto final : public engine::Component {
public:
    const engine::Template* screen = nullptr;

    void Click();

protected:
    void Start() override;
};

#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Graphic;
}

// The HUD's pause button: pauses the run, or resumes it through the countdown when paused.
// Its images take one colour while paused and another while playing.
class PauseButton final : public engine::Component {
public:
    struct ImageColors {
        engine::Ref<engine::Graphic> image;
        engine::Color unpauseColor = engine::Color::white();
        engine::Color pausedColor = engine::Color::white();
    };

    std::vector<ImageColors> images;

    void OnPause();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Colour();
};

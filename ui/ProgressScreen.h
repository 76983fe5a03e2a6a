#pragma once

#include "engine/Ref.h"
#include "ui/SimpleScreenCanvas.h"

namespace engine {
class Text;
}

// The player's progress: the tower's height, the crew unlocked out of all, and the best score,
// read afresh on every entry.
class ProgressScreen : public SimpleScreenCanvas {
public:
    engine::Ref<engine::Text> towerHeight;
    engine::Ref<engine::Text> charUnlocks;
    engine::Ref<engine::Text> bestScore;

protected:
    void OnEnter(engine::Vector2 transitionDir) override;
};

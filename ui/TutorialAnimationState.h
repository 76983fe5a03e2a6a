#pragma once

#include "core/GameState.h"

// The first game's opening scene: the intro animation that brings the first avatar onto the tower.
// Not built yet: the animation itself; the entry moves straight on to the tutorial's defend
// phase, so a first game starts with its fight.
class TutorialAnimationState : public QuietGameState {
public:
    engine::Routine OnEnter() override;
    engine::Routine OnExit() override { co_return; }
    void OnUpdate() override {}
    void AdvanceState() override;
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "TutorialAnimationState"; }
};

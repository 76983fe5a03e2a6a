#pragma once

#include "core/GameState.h"

// The first state of every game scene: starts a new game (the tutorial) or resumes to the main
// menu, decided at once by the saved height.
class IntroState : public QuietGameState {
public:
    engine::Routine OnEnter() override;
    engine::Routine OnExit() override { co_return; }
    void OnUpdate() override {}
    void AdvanceState() override;
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "IntroState"; }
};

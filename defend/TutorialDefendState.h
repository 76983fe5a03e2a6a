#pragma once

#include "core/GameState.h"

// The first game's defend phase: no HUD, no timer, no unlock bird; the tutorial's dropping jar
// moves it on.
// Not built yet: entry, exit and update do nothing; only its answers to the state queries.
class TutorialDefendState : public QuietGameState {
public:
    engine::Routine OnEnter() override { co_return; }
    engine::Routine OnExit() override { co_return; }
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return true; }
    std::string_view Name() const override { return "TutorialDefendState"; }
};

#pragma once

#include "core/GameState.h"

// The first game's defend phase: no HUD, no timer, no unlock bird; the tutorial's dropping jar
// moves it on to the tutorial's visit to the genie.
class TutorialDefendState : public QuietGameState {
public:
    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    void OnUpdate() override {}
    void AdvanceState() override;
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return true; }
    std::string_view Name() const override { return "TutorialDefendState"; }

private:
    bool exiting_ = false;
};

#pragma once

#include "core/GameState.h"

// The first game's visit to the genie.
// Not built yet: entry, exit and update do nothing; only its answers to the state queries.
class TutorialGenieState : public QuietGameState {
public:
    engine::Routine OnEnter() override { co_return; }
    engine::Routine OnExit() override { co_return; }
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "TutorialGenieState"; }
};

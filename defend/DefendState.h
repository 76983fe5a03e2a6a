#pragma once

#include <algorithm>

#include "core/GameState.h"

// The timed defend phase: avatars shoot the birds that try to carry them off.
// Not built yet: entry, exit and update do nothing and the timer never runs; there are only its
// answers to the state queries.
class DefendState : public GameState {
public:
    // Seconds left of the phase.
    float defendTimeLeft = 0;

    engine::Routine OnEnter() override { co_return; }
    engine::Routine OnExit() override { co_return; }
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return true; }
    bool UnpauseWithTimer() const override { return true; }
    float RemainingTime() const override { return std::max(0.0f, defendTimeLeft); }
    bool ShowTotalHeight() const override { return false; }
    std::string_view Name() const override { return "DefendState"; }
};

#pragma once

#include "core/GameState.h"

// The genie between phases.
// Not built yet: entry, exit and update do nothing; only its answers to the state queries.
class GenieState : public GameState {
public:
    engine::Routine OnEnter() override { co_return; }
    engine::Routine OnExit() override { co_return; }
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return true; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "GenieState"; }
};

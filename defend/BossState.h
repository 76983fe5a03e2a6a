#pragma once

#include "core/GameState.h"

// The boss phase; no state leads here.
class BossState : public GameState {
public:
    engine::Routine OnEnter() override { co_return; }
    engine::Routine OnExit() override { co_return; }
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() override { return true; }
    bool UnpauseWithTimer() override { return true; }
    std::string_view Name() const override { return "BossState"; }
};

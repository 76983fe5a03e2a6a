#pragma once

#include <cstdint>

#include "core/GameState.h"

// The reward jar appears after a run that earned it.
// Not built yet: entry, exit and update do nothing; only its answers to the state queries.
class RewardAppearState : public GameState {
public:
    // A run's partial height from which it ends with a reward jar.
    static inline int32_t minPartialHeight = 20;

    engine::Routine OnEnter() override { co_return; }
    engine::Routine OnExit() override { co_return; }
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "RewardAppearState"; }
};

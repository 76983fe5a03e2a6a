#pragma once

#include "core/GameState.h"

// The main menu between runs.
// Not built yet: the genie, its jar shelf, the title, the daily gift and the promotional queue;
// the entry only sets the sound state and shows the main screen.
class ContinueState : public GameState {
public:
    static constexpr const char* CONTNUE_SOUND_STATE = "genie";

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override { co_return; }
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "ContinueState"; }
};

#pragma once

#include "core/GameState.h"
#include "engine/Ref.h"

class Genie;

// The genie's visit at a jar-drop height during a run: a genie of its own brings the jar, and
// the state ends once that genie has gone.
class VaseDropState : public GameState {
public:
    engine::Ref<Genie> droppedVaseGenie;

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return true; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "VaseDropState"; }
};

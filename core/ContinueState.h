#pragma once

#include "core/GameState.h"
#include "engine/Ref.h"

class Genie;
class Vase;

// The main menu between runs: the genie hovers with its jar shelf, and play starts when a jar
// other than the reward jar opens.
// Not built yet: the title, the daily gift and the promotional queue; the genie is its least
// form, which only carries the shelf.
class ContinueState : public GameState {
public:
    static constexpr const char* CONTNUE_SOUND_STATE = "genie";

    engine::Ref<Genie> genie;

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "ContinueState"; }

private:
    void OnVaseOpened(Vase* vase);
    // The live genie under the menu's genie point, or a new one; and its shelf filled.
    void SetUpGenie();
};

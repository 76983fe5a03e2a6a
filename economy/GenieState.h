#pragma once

#include "core/GameState.h"
#include "engine/Ref.h"
#include "services/GameDesignParam.h"

class Genie;
class Vase;

// The genie between a build phase and the next defend phase: it places the regular genie, gives
// the gift gems, saves everything and waits for a jar to be opened.
class GenieState : public GameState {
public:
    static constexpr const char* GENIE_WISE_STATE = "genie";
    // The difficulty given back at a visit after a completed level; the parameters set it.
    static inline float difficultyGenieDecrement = 0;
    GAME_DESIGN_PARAMS(GenieState, GD_STATIC(difficultyGenieDecrement, "GENIE", ""));

    engine::Ref<Genie> genie;

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return true; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "GenieState"; }

    void OnVaseOpened(Vase* vase);
};

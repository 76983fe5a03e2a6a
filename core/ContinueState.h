#pragma once

#include "core/GameState.h"
#include "engine/Ref.h"

class Genie;
class Vase;

// The main menu between runs: the genie hovers with its jar shelf, the title shows, and play
// starts when a jar other than the reward jar opens.
// While the fusion button's unlock is due (until a player first enters fusion) it takes the entry
// over: no daily gift, no promotions.
class ContinueState : public GameState {
public:
    static constexpr const char* CONTNUE_SOUND_STATE = "genie";
    // Scaled seconds between the menu's set-up and the promotional screens.
    static constexpr float PROMOTIONS_DELAY = 1.5f;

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
    // A wait may outlive the visit: a jar opened meanwhile has moved the game on.
    bool IsCurrent() const;
    void PlaceCamera();
    static void AbortBirdStrategies();
    void MakeTitle();
    // The live genie under the menu's genie point, or a new one; and its shelf filled.
    void SetUpGenie();
};

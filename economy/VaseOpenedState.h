#pragma once

#include "core/GameState.h"
#include "engine/Ref.h"

class Genie;

// A jar has opened at a genie visit: the camera moves to the jar view, a run started from the
// main menu switches to play music, and the shelf is refilled while the player drags the
// released avatars onto the tower. It ends when the genie leaves.
class VaseOpenedState : public GameState {
public:
    static constexpr float CAMERA_TIME = 2.0f;
    static constexpr float MUSIC_DELAY = 1.0f;

    engine::Ref<Genie> genie;

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return true; }
    bool UnpauseWithTimer() const override { return false; }
    bool ShowTotalHeight() const override { return false; }
    std::string_view Name() const override { return "VaseOpenedState"; }
};

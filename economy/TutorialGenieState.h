#pragma once

#include "core/BuildState.h"
#include "core/GameManager.h"
#include "core/GameState.h"

// The first game's visit to the genie.
// Not built yet: the tutorial genie and its stages; its entry moves straight on to the next state
// of the tutorial, and otherwise only its answers to the state queries.
class TutorialGenieState : public QuietGameState {
public:
    engine::Routine OnEnter() override {
        AdvanceState();
        co_return;
    }
    engine::Routine OnExit() override { co_return; }
    void OnUpdate() override {}
    void AdvanceState() override {
        if (GameManager* manager = GameManager::Instance()) manager->ChangeState<BuildState>();
    }
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "TutorialGenieState"; }
};

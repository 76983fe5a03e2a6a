#pragma once

#include "core/GameManager.h"
#include "core/GameState.h"
#include "economy/TutorialGenieState.h"

// The first game's defend phase: no HUD, no timer, no unlock bird; the tutorial's dropping jar
// moves it on.
// Not built yet: the tutorial fight and its dropping jar; its entry moves straight on to the next
// state of the tutorial, and otherwise only its answers to the state queries.
class TutorialDefendState : public QuietGameState {
public:
    engine::Routine OnEnter() override {
        AdvanceState();
        co_return;
    }
    engine::Routine OnExit() override { co_return; }
    void OnUpdate() override {}
    void AdvanceState() override {
        if (GameManager* manager = GameManager::Instance())
            manager->ChangeState<TutorialGenieState>();
    }
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return true; }
    std::string_view Name() const override { return "TutorialDefendState"; }
};

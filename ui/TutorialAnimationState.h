#pragma once

#include "core/GameManager.h"
#include "core/GameState.h"
#include "defend/TutorialDefendState.h"

// The first game's opening scene: the intro animation that brings the first avatar onto the tower.
// Not built yet: the intro animation; its entry moves on to the next state of the tutorial at the
// next frame, once the scene's objects have all started, and otherwise only its answers to the
// state queries.
class TutorialAnimationState : public QuietGameState {
public:
    engine::Routine OnEnter() override {
        co_await engine::NextFrame{};
        // Another state may have taken over meanwhile.
        GameManager* manager = GameManager::Instance();
        if (manager != nullptr && manager->gameState.get() == this) AdvanceState();
        co_return;
    }
    engine::Routine OnExit() override { co_return; }
    void OnUpdate() override {}
    void AdvanceState() override {
        if (GameManager* manager = GameManager::Instance())
            manager->ChangeState<TutorialDefendState>();
    }
    bool IsPlaying() const override { return false; }
    bool UnpauseWithTimer() const override { return false; }
    std::string_view Name() const override { return "TutorialAnimationState"; }
};

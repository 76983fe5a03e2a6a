#pragma once

#include "core/GameState.h"
#include "engine/Event.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
}
class Life;

// A fight against one boss: it comes in beside the phase's context, a panel shows its health,
// the crew defends, and the fight ends in the genie when the boss dies or in the main menu when
// the defeat rule fires. Nothing in a run's flow leads here; the developers' boss scene does.
class BossState : public GameState {
public:
    engine::Ref<engine::GameObject> uiPanel;
    engine::Ref<engine::GameObject> boss;

    engine::Routine OnEnter() override;
    engine::Routine OnExit() override;
    void OnUpdate() override {}
    void AdvanceState() override {}
    bool IsPlaying() const override { return true; }
    bool UnpauseWithTimer() const override { return true; }
    std::string_view Name() const override { return "BossState"; }

    void OnGameOver();
    void OnBossDamageTaken(engine::GameObject* object, float health);
    void OnBossDead(engine::GameObject* object, bool killed);

private:
    Life* BossLife() const;
    void RemoveBossHandlers();

    engine::HandlerId deathHandler_ = 0;
    engine::HandlerId damageHandler_ = 0;
};
